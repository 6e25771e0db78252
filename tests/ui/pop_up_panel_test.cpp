#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "ui/pop_up_panel.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/shared_ui_scene.h"

namespace {

using Engine::World;
using Button = PopUpPanel::ViewModel::Button;

class PopUpPanelTest : public ::testing::Test {
  protected:
    World world{{.seed = 1, .quietLog = true}};
    World::Scope scope{world};
    SharedUIManager* manager = BuildSharedUI(world);
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();

    std::string Label(std::size_t i) {
        return popUp->Buttons()[i]->GetGameObject().GetComponentInChildren<Engine::Text>(true)->text;
    }
    Engine::Rgba Colour(std::size_t i) {
        return popUp->Buttons()[i]->GetGameObject().GetComponent<Engine::Image>()->color;
    }
    bool Active(std::size_t i) { return popUp->Buttons()[i]->GetGameObject().ActiveSelf(); }
    void ClickButton(std::size_t i) {
        const Engine::Rect r = Engine::RectTransform::Of(popUp->Buttons()[i]->GetGameObject())->WorldRect();
        world.GetInput().PressPointer(r.x + r.w / 2, r.y + r.h / 2);
        world.Tick(1.0 / 60);
        world.GetInput().ReleasePointer(r.x + r.w / 2, r.y + r.h / 2);
        world.Tick(1.0 / 60);
    }
};

TEST_F(PopUpPanelTest, TheSharedInterfaceHoldsHiddenPanels) {
    ASSERT_NE(popUp, nullptr);
    ASSERT_NE(SharedUIManager::ProgressPanel(), nullptr);
    EXPECT_EQ(SharedUIManager::InvitationNotificationPanel(), nullptr);
    EXPECT_EQ(manager->StorePanel(), nullptr);
    EXPECT_EQ(popUp->CurrentShowState(), ShowState::Hide);
    EXPECT_FALSE(popUp->Showing());
    EXPECT_EQ(popUp->Buttons().size(), 3u);
}

TEST_F(PopUpPanelTest, TheViewModelFillsTextsAndAsManyButtonsAsThereAreSlots) {
    struct Case {
        std::size_t buttons;
        std::vector<bool> active;
    };
    for (const auto& c :
         {Case{1, {true, false, false}}, Case{3, {true, true, true}}, Case{4, {true, true, true}}}) {
        PopUpPanel::ViewModel model{"Title", "Message", {}};
        for (std::size_t i = 0; i < c.buttons; ++i)
            model.Buttons.push_back(Button{"B" + std::to_string(i), nullptr, Button::NORMAL_COLOR});
        popUp->SetMViewModel(model);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Active(i), c.active[i]) << c.buttons << " buttons, slot " << i;
        EXPECT_EQ(Label(0), "B0");
        EXPECT_EQ(popUp->MViewModel().Buttons.size(), c.buttons);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_LE(popUp->Buttons()[i]->onClick.ListenerCount(), 1u) << "rebinding replaces the listener";
    }
    EXPECT_FALSE(popUp->Showing()) << "writing the view model does not show the pop-up";
}

TEST_F(PopUpPanelTest, ConfirmAsksNoThenYesInTheRightColours) {
    for (bool invert : {false, true}) {
        popUp->ShowAsConfirm("Leave?", "Sure?", nullptr, invert);
        EXPECT_EQ(popUp->CurrentShowState(), ShowState::ShowAnimation);
        EXPECT_EQ(Label(0), "No");
        EXPECT_EQ(Label(1), "Yes");
        EXPECT_FALSE(Active(2));
        EXPECT_EQ(Colour(0), invert ? Button::POSITIVE_COLOR : Button::NEGATIVE_COLOR);
        EXPECT_EQ(Colour(1), invert ? Button::NEGATIVE_COLOR : Button::POSITIVE_COLOR);
        popUp->Hide(false, nullptr);
    }
}

TEST_F(PopUpPanelTest, AnAnswerRunsFirstThenThePopUpHidesAndASecondPressDoesNothing) {
    std::vector<std::string> events;
    popUp->ShowAsConfirm("Leave?", "Sure?", [&](bool yes) {
        events.push_back(yes ? "yes" : "no");
        events.push_back(popUp->CurrentShowState() == ShowState::Show ? "still shown" : "other");
    });
    world.FastForward(0.5);
    ASSERT_EQ(popUp->CurrentShowState(), ShowState::Show);
    ClickButton(1);
    EXPECT_EQ(events, (std::vector<std::string>{"yes", "still shown"}));
    EXPECT_EQ(popUp->CurrentShowState(), ShowState::HideAnimation) << "hidden with animation";
    ClickButton(1);  // during the hide animation
    ClickButton(0);
    EXPECT_EQ(events.size(), 2u) << "no answer is given twice";
    world.FastForward(0.5);
    EXPECT_EQ(popUp->CurrentShowState(), ShowState::Hide);
}

TEST_F(PopUpPanelTest, ASecondSharedInterfaceRemovesItselfAndTheFirstStays) {
    Engine::GameObject* copy = world.CreateObject("SharedUIManager");
    copy->AddComponent<SharedUIManager>();
    EXPECT_FALSE(copy->IsAlive());
    EXPECT_EQ(SharedUIManager::Instance(), manager);
    EXPECT_EQ(SharedUIManager::PopUpPanel(), popUp);

    world.RegisterScene("MainMenu", [](World& w) { BuildSharedUI(w); });
    world.LoadScene("MainMenu");
    world.LoadScene("MainMenu");
    EXPECT_EQ(SharedUIManager::Instance(), manager) << "it survives scene loads";
    EXPECT_TRUE(popUp->IsAlive());
}

TEST(SharedUIManagerTest, WithoutAnInstanceThePanelsAreNone) {
    World world{{.quietLog = true}};
    World::Scope scope{world};
    EXPECT_EQ(SharedUIManager::PopUpPanel(), nullptr);
    EXPECT_EQ(SharedUIManager::ProgressPanel(), nullptr);
}

}  // namespace
