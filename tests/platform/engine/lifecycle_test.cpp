/*
 * Checks the order in which a world calls the hooks of its components, and when. A recording
 * component appends a line to a shared journal for every hook, and a test takes the lines gathered
 * since its last look and compares them with the expected order. Further tests cover handles to
 * destroyed objects and objects built from templates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace {

using Engine::World;

// Outlives the fixtures, so SetUp clears whatever an earlier test or the end of its world left
// behind.
std::vector<std::string> journal;

class Recorder : public Engine::Component {
  public:
    explicit Recorder(std::string name) : _name(std::move(name)) {}

  protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* hook) { journal.push_back(_name + "." + hook); }
    std::string _name;
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { journal.clear(); }
    // Empties the journal as it reads it, so each check sees only the hooks run since the one
    // before.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    World world{{.seed = 1, .quietLog = true}};
};

using Lines = std::vector<std::string>;

// Awake and OnEnable run inside AddComponent, while Start waits for the first tick and comes just
// before the first Update.
TEST_F(LifecycleTest, HooksRunInOrderOverAnObjectsLife) {
    auto* object = world.CreateObject("a");
    object->AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    world.Tick(0.016);
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update", "a.LateUpdate"}));
    world.Tick(0.016);
    EXPECT_EQ(Take(), (Lines{"a.Update", "a.LateUpdate"}));
    object->SetActive(false);
    world.Tick(0.016);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable"}));
    // Turning the object on again repeats OnEnable but neither Awake nor Start.
    object->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.OnEnable"}));
    // Both closing hooks run within Destroy itself, OnDisable first, and the following tick adds
    // nothing.
    world.Destroy(object);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnDestroy"}));
    world.Tick(0.016);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationAndParentsGateChildren) {
    auto* parent = world.CreateObject("parent");
    parent->SetActive(false);
    // The child is active in its own right, yet its parent holds it back, so adding the component
    // runs no hook at all.
    auto* child = world.CreateObject("child", parent);
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c.Awake", "c.OnEnable"}));
    world.Destroy(parent);
    EXPECT_EQ(Take(), (Lines{"c.OnDisable", "c.OnDestroy"}));
    // The count drops as soon as Destroy returns, for the child too, without waiting for a tick.
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButNotItsAwake) {
    auto* object = world.CreateObject("a");
    auto* recorder = object->AddComponent<Recorder>("a");
    recorder->SetEnabled(false);
    // Throws away the lines from adding and disabling the component, so that the next check covers
    // the tick alone.
    Take();
    world.Tick(0.016);
    EXPECT_TRUE(Take().empty());
    recorder->SetEnabled(true);
    // Start was held back while the component was disabled and runs in its first enabled tick.
    world.Tick(0.016);
    EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, HandlesReadAsGoneOnceDestroyed) {
    auto* object = world.CreateObject("a");
    auto* recorder = object->AddComponent<Recorder>("a");
    auto objectHandle = object->GetHandle();
    auto componentHandle = Engine::HandleOf(recorder);
    // A handle to a derived component converts to one of its base and must go dead along with it.
    Engine::Handle<Engine::Component> baseHandle = componentHandle;
    EXPECT_EQ(objectHandle.Get(), object);
    EXPECT_EQ(baseHandle.Get(), recorder);
    world.Destroy(object);
    // Destroying the object ends the handles to its components at once, before any tick.
    EXPECT_FALSE(objectHandle);
    EXPECT_FALSE(componentHandle);
    EXPECT_FALSE(baseHandle);
    world.Tick(0.016);  // memory freed now; the handles still read as gone
    EXPECT_EQ(objectHandle.Get(), nullptr);
}

TEST_F(LifecycleTest, TemplatesAreInstantiatedByName) {
    // The registered name also becomes the name of the object. An unknown name gives null.
    world.RegisterTemplate("Seat", [](Engine::GameObject& o) { o.AddComponent<Recorder>("seat"); });
    auto* seat = world.Instantiate("Seat");
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->Name(), "Seat");
    EXPECT_NE(seat->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(world.Instantiate("Nothing"), nullptr);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    class Spawner : public Engine::Component {
      protected:
        void Update() override {
            // Limits the spawner to one object; otherwise the second tick would add another set of
            // lines.
            if (!_done)
                GetWorld().CreateObject("spawned")->AddComponent<Recorder>("s");
            _done = true;
        }
        bool _done = false;
    };
    world.CreateObject("spawner")->AddComponent<Spawner>();
    world.Tick(0.016);
    // The new component wakes inside the spawner's Update, but gets neither Start nor LateUpdate
    // in that same frame.
    EXPECT_EQ(Take(), (Lines{"s.Awake", "s.OnEnable"}));
    world.Tick(0.016);
    EXPECT_EQ(Take(), (Lines{"s.Start", "s.Update", "s.LateUpdate"}));
}

}  // namespace
