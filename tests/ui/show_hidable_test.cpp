#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/invalid_operation.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/world.h"
#include "ui/late_call.h"
#include "ui/show_hidable.h"

namespace {

using Engine::World;

class CountingPanel : public ShowHidable {
  public:
    int showCompleted = 0, hideCompleted = 0;

  protected:
    void OnShowCompleted() override { ++showCompleted; }
    void OnHideCompleted() override { ++hideCompleted; }
};

class ShowHidableTest : public ::testing::Test {
  protected:
    World world{{.seed = 1, .quietLog = true}};
    World::Scope scope{world};
    Engine::GameObject* object = world.CreateObject("Panel");
    CountingPanel* panel = object->AddComponent<CountingPanel>();
    int stateChanges = 0;
    Engine::Subscription sub = panel->ShowStateChanged.Subscribe([this](IShowHideable&) { ++stateChanges; });

    void SetUp() override { object->SetActive(false); }

    Engine::Animator* AddAnimator() {
        auto* animator = object->AddComponent<Engine::Animator>();
        animator->AddState("Show", 0.2f, nullptr);
        animator->AddState("Hide", 0.2f, nullptr);
        panel->anim = Engine::HandleOf(animator);
        return animator;
    }
    std::size_t LateCalls() const { return object->GetComponents<LateCall>().size(); }
};

TEST_F(ShowHidableTest, WithoutAnimationShowAndHideFinishBeforeReturning) {
    struct Case {
        const char* what;
        bool withAnimator, animate;
    };
    for (const auto& c : {Case{"no animator", false, true}, Case{"animate false", true, false}}) {
        SCOPED_TRACE(c.what);
        if (c.withAnimator && !panel->anim)
            AddAnimator();
        const int shownBefore = panel->showCompleted;
        int callbacks = 0;
        panel->Show(c.animate, [&] { ++callbacks; });
        EXPECT_EQ(panel->CurrentShowState(), ShowState::Show);
        EXPECT_TRUE(panel->Showing());
        EXPECT_EQ(panel->showCompleted, shownBefore + 1);
        EXPECT_EQ(callbacks, 1);

        panel->Hide(false, [&] { ++callbacks; });
        EXPECT_EQ(panel->CurrentShowState(), ShowState::Hide);
        EXPECT_FALSE(object->ActiveSelf());
        EXPECT_EQ(callbacks, 2);
        EXPECT_EQ(panel->hideCompleted, 0) << "the quick hide skips OnHideCompleted";
    }
    EXPECT_EQ(stateChanges, 4) << "one event per change of the active flag";
}

TEST_F(ShowHidableTest, AnimatedShowAndHideFinishWhenTheirStateReachesTheEnd) {
    AddAnimator();
    int shown = 0, hidden = 0;
    panel->Show(true, [&] { ++shown; });
    EXPECT_EQ(panel->CurrentShowState(), ShowState::ShowAnimation);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(shown, 0) << "Show returns before the animation ends";
    world.FastForward(0.1);
    EXPECT_EQ(shown, 0);
    world.FastForward(0.2);
    EXPECT_EQ(panel->CurrentShowState(), ShowState::Show);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(panel->showCompleted, 1);
    EXPECT_EQ(stateChanges, 1) << "ShowAnimation to Show keeps the object active: no event";

    panel->Hide(true, [&] { ++hidden; });
    EXPECT_EQ(panel->CurrentShowState(), ShowState::HideAnimation);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(stateChanges, 1);
    world.FastForward(0.3);
    EXPECT_EQ(panel->CurrentShowState(), ShowState::Hide);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(panel->hideCompleted, 1);
    EXPECT_EQ(stateChanges, 2);
    EXPECT_EQ(LateCalls(), 0u) << "the waits removed themselves";
}

TEST_F(ShowHidableTest, ShowingAShownPanelOrHidingAHiddenOneIsAnError) {
    AddAnimator();
    EXPECT_THROW(panel->Hide(true, nullptr), Engine::InvalidOperation);
    EXPECT_EQ(panel->CurrentShowState(), ShowState::Hide);

    struct Case {
        ShowState state;
        std::function<void()> reach;
    };
    const Case cases[] = {
        {ShowState::ShowAnimation, [&] { panel->Show(true, nullptr); }},
        {ShowState::Show, [&] { world.FastForward(0.3); }},
        {ShowState::HideAnimation, [&] { panel->Hide(true, nullptr); }},
    };
    for (const auto& c : cases) {
        c.reach();
        ASSERT_EQ(panel->CurrentShowState(), c.state);
        int ran = 0;
        EXPECT_THROW(panel->Show(false, [&] { ++ran; }), Engine::InvalidOperation)
            << "state " << static_cast<int>(c.state);
        EXPECT_EQ(panel->CurrentShowState(), c.state);
        EXPECT_EQ(ran, 0);
    }
    EXPECT_EQ(stateChanges, 1);
}

TEST_F(ShowHidableTest, HidingDuringTheShowAnimationDropsThePendingShow) {
    AddAnimator();
    int shown = 0, hidden = 0;
    panel->Show(true, [&] { ++shown; });
    world.FastForward(0.05);
    panel->Hide(true, [&] { ++hidden; });
    world.FastForward(0.5);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(panel->showCompleted, 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(panel->CurrentShowState(), ShowState::Hide);
    EXPECT_EQ(LateCalls(), 0u);

    // And again, quickly: nothing piles up on the panel.
    for (int i = 0; i < 3; ++i) {
        panel->Show(true, nullptr);
        panel->Hide(false, nullptr);
    }
    panel->Show(true, nullptr);
    EXPECT_EQ(LateCalls(), 1u);
}

TEST_F(ShowHidableTest, CallbacksMayStartTheNextShowOrHide) {
    AddAnimator();
    panel->Show(true, [&] { panel->Hide(true, nullptr); });
    world.FastForward(0.6);
    EXPECT_EQ(panel->CurrentShowState(), ShowState::Hide);
    EXPECT_EQ(panel->showCompleted, 1);
    EXPECT_EQ(panel->hideCompleted, 1);
}

TEST_F(ShowHidableTest, DependentObjectsFollowThePanelAndDestroyedOnesAreSkipped) {
    Engine::GameObject* a = world.CreateObject("a");
    Engine::GameObject* b = world.CreateObject("b");
    a->SetActive(false);
    b->SetActive(false);
    panel->dependObjects = {a->GetHandle(), b->GetHandle()};
    panel->Show(false, nullptr);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
    world.Destroy(b);
    panel->Hide(false, nullptr);
    EXPECT_FALSE(a->ActiveSelf());
}

TEST_F(ShowHidableTest, ExitAndShowCommandAnimate) {
    AddAnimator();
    panel->ShowCommand();
    EXPECT_EQ(panel->CurrentShowState(), ShowState::ShowAnimation);
    world.FastForward(0.3);
    panel->Exit();
    EXPECT_EQ(panel->CurrentShowState(), ShowState::HideAnimation);
}

}  // namespace
