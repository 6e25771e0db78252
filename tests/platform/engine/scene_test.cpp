/*
 * Checks how a world swaps scenes and how far two worlds are kept apart. Scenes are registered as
 * builder functions that run at each load, after which only objects marked to survive remain from
 * before. A load asked for during a tick is put off until the frame ends.
 */
#include <gtest/gtest.h>

#include "platform/engine/world.h"

namespace {

using Engine::World;

// Needs no behaviour, because its type alone picks the instance slot.
class Marker : public Engine::Component {};

TEST(SceneTest, LoadingReplacesSceneObjectsAndKeepsSurvivors) {
    World world({.seed = 1, .quietLog = true});
    int menuBuilds = 0;
    world.RegisterScene("MainMenu", [&](World& w) {
        ++menuBuilds;
        w.CreateObject("menu");
    });
    world.RegisterScene("Main", [](World& w) { w.CreateObject("table"); });

    world.LoadScene("MainMenu");
    auto* keeper = world.CreateObject("keeper");
    auto* child = world.CreateObject("child", keeper);
    world.DontDestroyOnLoad(child);  // marks its root
    auto menu = world.Find("menu")->GetHandle();

    // Outside a tick the load is finished when the call returns, so the checks can follow at once.
    world.LoadScene("Main");
    EXPECT_EQ(world.ActiveScene(), "Main");
    EXPECT_FALSE(menu);
    EXPECT_TRUE(keeper->IsAlive());
    EXPECT_TRUE(child->IsAlive());
    EXPECT_NE(world.Find("table"), nullptr);

    world.LoadScene("MainMenu");
    EXPECT_EQ(world.Find("table"), nullptr);
    // The scene is built anew when it is loaded a second time, not kept from the first.
    EXPECT_EQ(menuBuilds, 2);
    EXPECT_EQ(world.ObjectCount(), 3u);  // keeper, child, menu
}

TEST(SceneTest, ALoadAskedForInsideAFrameHappensAtItsEnd) {
    World world({.seed = 1, .quietLog = true});
    world.RegisterScene("Main", [](World& w) { w.CreateObject("table"); });
    // Static because a local class cannot use the automatic variables of the function around it.
    static bool stillHere = false;
    class Loader : public Engine::Component {
      protected:
        void Update() override {
            GetWorld().LoadScene("Main");
            // Read after the request but still inside Update, which shows that the object making
            // the request is not destroyed under its own running code.
            stillHere = GetGameObject().IsAlive();
        }
    };
    auto* loader = world.CreateObject("loader")->AddComponent<Loader>();
    auto handle = Engine::HandleOf(loader);
    world.Tick(0.01);
    EXPECT_TRUE(stillHere);
    EXPECT_FALSE(handle);
    EXPECT_NE(world.Find("table"), nullptr);
}

TEST(SceneTest, TwoWorldsShareNoSingleInstanceSlotOrService) {
    World a({.seed = 1, .quietLog = true}), b({.seed = 1, .quietLog = true});
    auto* inA = a.CreateObject("m")->AddComponent<Marker>();
    a.SetInstance<Marker>(inA);
    // Services are looked up by type, so a plain int is enough to show the separation.
    a.SetService<int>(std::make_shared<int>(7));
    EXPECT_EQ(a.GetInstance<Marker>(), inA);
    EXPECT_EQ(b.GetInstance<Marker>(), nullptr);
    EXPECT_EQ(b.GetService<int>(), nullptr);
    {
        World::Scope scope(b);
        EXPECT_EQ(World::Current(), &b);
        a.Tick(0.01);  // a tick sets and restores the current world
        EXPECT_EQ(World::Current(), &b);
    }
    EXPECT_EQ(a.GetRandom().Next(), b.GetRandom().Next());  // same seed, same sequence, separate state
}

}  // namespace
