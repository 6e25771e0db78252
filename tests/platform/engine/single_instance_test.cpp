/*
 * Checks how single instances live through scene loads, duplicates and several worlds. The fixture
 * registers two scenes and keeps its world current, so Instance() without an argument looks there;
 * the tests load scenes and compare the pointers found before and after. An instance of Manager
 * outlives its scene and a later copy gives way to it, while the scene-bound kinds go with their
 * scene and a second TableThing raises. The final test lets the current world end to show which
 * calls can do without one.
 */
#include <gtest/gtest.h>

#include "platform/engine/dont_destroy_mono.h"
#include "platform/engine/invalid_operation.h"
#include "platform/engine/singleton.h"
#include "platform/engine/singleton_in_scene.h"
#include "platform/engine/world.h"
#include "platform/rooms/network_singleton_in_scene.h"

namespace {

using Engine::World;

class Manager : public Engine::Singleton<Manager> {
  public:
    // Stays at 1 for the surviving instance, however often its scene is loaded again.
    int inits = 0;

  protected:
    void OnInit() override { ++inits; }
};

class TableThing : public Engine::SingletonInScene<TableThing> {};
class RoundEngine : public Rooms::NetworkSingletonInScene<RoundEngine> {};

class SingleInstanceTest : public ::testing::Test {
  protected:
    SingleInstanceTest() {
        // The builder runs at each load of the scene, so loading "MainMenu" twice really makes a
        // second manager object.
        world.RegisterScene("MainMenu", [](World& w) { w.CreateObject("manager")->AddComponent<Manager>(); });
        world.RegisterScene("Main", [](World& w) {
            w.CreateObject("thing")->AddComponent<TableThing>();
            w.CreateObject("engine")->AddComponent<RoundEngine>();
        });
    }
    World world{{.seed = 1, .quietLog = true}};
    // Declared after the world it refers to, so it is destroyed first and the world is still alive
    // when it stops being current.
    World::Scope scope{world};
};

TEST_F(SingleInstanceTest, ASecondManagerFromAReloadedSceneRemovesItselfAndNeverInits) {
    world.LoadScene("MainMenu");
    Manager* first = Manager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->inits, 1);
    world.LoadScene("Main");
    world.LoadScene("MainMenu");  // holds another copy
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(first->inits, 1);
    int managers = 0;
    // Gives the removal of the second manager a frame to finish in before anything is counted.
    world.Tick(0.01);
    for (const char* name : {"manager"})
        if (auto* o = world.Find(name))
            managers += o->GetComponent<Manager>() ? 1 : 0;
    EXPECT_EQ(managers, 1);
    // Find returns one object and could not reveal a second of that name; this count does. It also
    // shows that the copy's whole object went, and the two objects of "Main" with it.
    EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(SingleInstanceTest, SceneInstancesAreClearedWhenTheSceneGoesAndDuplicatesRaise) {
    world.LoadScene("Main");
    TableThing* first = TableThing::Instance();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(RoundEngine::Instance(), nullptr);
    try {
        world.CreateObject("again")->AddComponent<TableThing>();
        FAIL() << "a second scene instance must raise";
    } catch (const Engine::InvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Duplicated Objects");
    }
    // The refused duplicate must not replace or clear the instance that was there.
    EXPECT_EQ(TableThing::Instance(), first);
    world.LoadScene("MainMenu");
    EXPECT_EQ(TableThing::Instance(), nullptr);
    EXPECT_EQ(RoundEngine::Instance(), nullptr);
    // Loading the scene again raises nothing, because the old instances were forgotten when their
    // scene went.
    world.LoadScene("Main");
    EXPECT_NE(TableThing::Instance(), nullptr);
}

TEST_F(SingleInstanceTest, TwoWorldsHaveTheirOwnManagers) {
    World other({.seed = 2, .quietLog = true});
    world.CreateObject("m")->AddComponent<Manager>();
    other.CreateObject("m")->AddComponent<Manager>();
    // Only `world` is current here, so each lookup names the world it means.
    EXPECT_NE(Manager::Instance(world), nullptr);
    EXPECT_NE(Manager::Instance(other), nullptr);
    EXPECT_NE(Manager::Instance(world), Manager::Instance(other));
}

TEST_F(SingleInstanceTest, DontDestroyMonoIsOneRootWhoseChildrenSurvive) {
    Engine::DontDestroyMono* a = Engine::DontDestroyMono::Instance();
    EXPECT_EQ(Engine::DontDestroyMono::Instance(), a);
    auto* c1 = Engine::DontDestroyMono::CreateChild("Child");
    // The same name twice makes two objects: CreateChild creates and does not look for an existing
    // child.
    auto* c2 = Engine::DontDestroyMono::CreateChild("Child");
    EXPECT_NE(c1, c2);
    EXPECT_EQ(c1->Parent(), &a->GetGameObject());
    world.LoadScene("Main");
    EXPECT_TRUE(c1->IsAlive());
    EXPECT_TRUE(c2->IsAlive());
    EXPECT_EQ(Engine::DontDestroyMono::Instance(), a);
}

// Off every world's thread of control: lookups find nothing, creating needs a world.
TEST(SingleInstanceWithoutAWorld, LookupsFindNothingAndCreationThrows) {
    World world{{.seed = 1, .quietLog = true}};
    {
        // When this block ends no world is current, though the world and its manager live on;
        // lookups that name the world still find it.
        World::Scope scope(world);
        world.CreateObject("manager")->AddComponent<Manager>();
        ASSERT_NE(Manager::Instance(), nullptr);
    }
    ASSERT_EQ(World::Current(), nullptr);
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_NE(Manager::Instance(world), nullptr);
    try {
        Engine::DontDestroyMono::Instance();
        ADD_FAILURE() << "DontDestroyMono::Instance() made a root without a world";
    } catch (const Engine::InvalidOperation& error) {
        EXPECT_STREQ(error.what(), "No world is current");
    }
    EXPECT_THROW(Engine::DontDestroyMono::CreateChild("Child"), Engine::InvalidOperation);
    // The overload that is given a world needs no current one, unlike the call above.
    EXPECT_NE(Engine::DontDestroyMono::CreateChild(world, "Child"), nullptr);
}

}  // namespace
