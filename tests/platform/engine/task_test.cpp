/*
 * Checks the coroutine tasks that components start and the world resumes frame by frame.
 * StartCoroutine runs a task at once up to its first wait, and later ticks resume it when that
 * wait is over. The tasks write their progress to variables of the test, which therefore have to
 * outlive them. Time is what the tests hand to the world's clock, so long waits pass without real
 * sleeping and the wake times can be compared exactly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/engine/world.h"

namespace {

using Engine::Task;
using Engine::World;

class Host : public Engine::Component {};

class TaskTest : public ::testing::Test {
  protected:
    TaskTest() {
        // Keeps log lines so that tests can look for messages with Contains.
        world.GetLog().KeepHistory(50);
        host = world.CreateObject("host")->AddComponent<Host>();
    }
    World world{{.seed = 1, .quietLog = true}};
    Host* host;
};

// The task holds a reference to `seen`, not a copy. With a count of 2 it records 0 at the start, 1
// in the first tick and -1 in the second; the -1 marks that it ran to its end and was not stopped.
Task Steps(std::vector<int>& seen, int count) {
    for (int i = 0; i < count; ++i) {
        seen.push_back(i);
        co_await Engine::NextFrame{};
    }
    seen.push_back(-1);
}

TEST_F(TaskTest, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
    std::vector<int> seen;
    auto handle = host->StartCoroutine(Steps(seen, 2));
    EXPECT_EQ(seen, (std::vector<int>{0}));
    world.Tick(0.01);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    world.Tick(0.01);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, -1}));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(world.Tasks().RunningCount(), 0u);
}

TEST_F(TaskTest, StopsWithItsObjectAndNeverResumesAfterwards) {
    struct Case {
        const char* name;
        // The way to end the task, given as a plain function so that the same checks run for each
        // row.
        void (*end)(World&, Host*);
    };
    const Case cases[] = {
        {"deactivated", [](World&, Host* h) { h->GetGameObject().SetActive(false); }},
        {"object destroyed", [](World& w, Host* h) { w.Destroy(&h->GetGameObject()); }},
        {"component destroyed", [](World& w, Host* h) { w.Destroy(h); }},
        {"parent deactivated", [](World&, Host* h) { h->GetGameObject().Parent()->SetActive(false); }},
    };
    for (const auto& c : cases) {
        auto* parent = world.CreateObject("parent");
        auto* owner = world.CreateObject("owner", parent)->AddComponent<Host>();
        std::vector<int> seen;
        auto handle = owner->StartCoroutine(Steps(seen, 100));
        // Some cases destroy the owner, after which the raw pointer must not be used; the handle
        // then gives null and the reactivation below is passed over.
        auto ownerHandle = Engine::HandleOf(owner);
        world.Tick(0.01);
        c.end(world, owner);
        EXPECT_FALSE(handle.IsRunning()) << c.name;
        const auto before = seen.size();
        for (int i = 0; i < 5; ++i)
            world.Tick(0.01);
        EXPECT_EQ(seen.size(), before) << c.name;
        // Switching the objects on again shows that a stop is final and not a pause.
        parent->SetActive(true);
        if (auto* alive = ownerHandle.Get())
            alive->GetGameObject().SetActive(true);
        world.Tick(0.01);
        EXPECT_EQ(seen.size(), before) << c.name << ": a stopped task came back";
        // Destroyed while `seen` still exists, since the task was given a reference to it.
        world.Destroy(parent);
    }
}

Task SelfDeactivating(Host& host, int& after) {
    co_await Engine::NextFrame{};
    host.GetGameObject().SetActive(false);
    ++after;  // still runs: the task ends at its next wait
    co_await Engine::NextFrame{};
    ++after;
}

TEST_F(TaskTest, TaskThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    int after = 0;
    host->StartCoroutine(SelfDeactivating(*host, after));
    for (int i = 0; i < 4; ++i)
        world.Tick(0.01);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(world.Tasks().RunningCount(), 0u);
}

// Notes the game time after the scaled wait and the unscaled time after the real one, so each wait
// is judged by its own clock.
Task Sleep(double scaled, double real, std::vector<double>& wokeAt, World& world) {
    co_await Engine::WaitForSeconds{scaled};
    wokeAt.push_back(world.GetClock().Time());
    co_await Engine::WaitForSecondsRealtime{real};
    wokeAt.push_back(world.GetClock().UnscaledTime());
}

TEST_F(TaskTest, ScaledWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
    std::vector<double> wokeAt;
    world.GetClock().SetTimeScale(2.0);
    host->StartCoroutine(Sleep(1.0, 1.0, wokeAt, world));
    world.FastForward(0.9, 0.1);  // 0.9 s of game time = 0.45 s real
    EXPECT_TRUE(wokeAt.empty());
    // Game time is now about 1.1, past the deadline of 1.0. A wait ends in the first frame that
    // reaches its time, so it may be late by up to one step of 0.1.
    world.FastForward(0.2, 0.1);
    ASSERT_EQ(wokeAt.size(), 1u);
    EXPECT_NEAR(wokeAt[0], 1.0, 0.1 + 1e-9);
    const double realStart = world.GetClock().UnscaledTime();
    // The frame limit ends the loop if the task never wakes, and the check below then fails
    // instead of the test hanging.
    while (wokeAt.size() < 2 && world.GetClock().FrameCount() < 1000)
        world.Tick(0.05);
    ASSERT_EQ(wokeAt.size(), 2u);
    EXPECT_GE(wokeAt[1] - realStart, 1.0 - 1e-9);
    EXPECT_LT(wokeAt[1] - realStart, 1.05 + 1e-9);
}

Task ZeroWait(bool& done) {
    co_await Engine::WaitForSeconds{0};
    done = true;
}

TEST_F(TaskTest, AZeroWaitStillWaitsForALaterFrame) {
    bool done = false;
    host->StartCoroutine(ZeroWait(done));
    EXPECT_FALSE(done);
    // A tick of zero seconds moves no time but is still a later frame, which is all that a zero
    // wait asks for.
    world.Tick(0);
    EXPECT_TRUE(done);
}

Task Child(std::vector<int>& seen) {
    seen.push_back(1);
    co_await Engine::WaitForSeconds{0.5};
    seen.push_back(2);
}

Task Parent(std::vector<int>& seen) {
    seen.push_back(0);
    // The child starts within this same call, so 0 and 1 are both there before any tick. The
    // parent goes on once the child has ended, which puts 3 after 2.
    co_await Child(seen);
    seen.push_back(3);
    co_await Engine::WaitUntil{[&seen] { return seen.size() > 10; }};
    seen.push_back(4);
}

TEST_F(TaskTest, AwaitsAnotherTaskAndAConditionInOrder) {
    std::vector<int> seen;
    host->StartCoroutine(Parent(seen));
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    world.FastForward(1.0, 0.1);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    // Four entries are there; seven more make eleven, which first satisfies the condition of more
    // than 10. The waiting task sees it in the next tick.
    while (seen.size() <= 10)
        seen.push_back(9);
    world.Tick(0.01);
    EXPECT_EQ(seen.back(), 4);
}

Task Throwing(int& reached) {
    co_await Engine::NextFrame{};
    ++reached;
    throw std::runtime_error("deck ran out");
}

TEST_F(TaskTest, AnExceptionEndsOnlyItsTaskAndIsLogged) {
    int reached = 0;
    std::vector<int> seen;
    host->StartCoroutine(Throwing(reached));
    // Started after the failing task on the same host, so it shows that one exception stops
    // neither the rest of the frame nor the host's other tasks.
    host->StartCoroutine(Steps(seen, 3));
    for (int i = 0; i < 5; ++i)
        world.Tick(0.01);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(seen.back(), -1);
    EXPECT_TRUE(world.GetLog().Contains("Frame task failed: deck ran out"));
    EXPECT_EQ(world.Tasks().RunningCount(), 0u);
}

TEST_F(TaskTest, AnInactiveObjectCannotStartATask) {
    std::vector<int> seen;
    host->GetGameObject().SetActive(false);
    auto handle = host->StartCoroutine(Steps(seen, 1));
    EXPECT_FALSE(handle.IsRunning());
    // Nothing was recorded, although Steps would write 0 at once: the body is not even entered.
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(world.GetLog().Contains("Frame task not started"));
}

TEST_F(TaskTest, StopCoroutineEndsOneTaskOnly) {
    std::vector<int> a, b;
    auto first = host->StartCoroutine(Steps(a, 10));
    host->StartCoroutine(Steps(b, 2));
    host->StopCoroutine(first);
    for (int i = 0; i < 3; ++i)
        world.Tick(0.01);
    // The 0 dates from the start of the task, before it was stopped; no tick added to it.
    EXPECT_EQ(a, (std::vector<int>{0}));
    EXPECT_EQ(b.back(), -1);
}

TEST(TaskIdle, AdvanceToNextWakeSkipsIdleTime) {
    World world({.seed = 1, .quietLog = true});
    auto* host = world.CreateObject("host")->AddComponent<Host>();
    std::vector<double> wokeAt;
    host->StartCoroutine(Sleep(30.0, 0.0, wokeAt, world));
    int frames = 0;
    while (wokeAt.empty() && frames < 100) {
        // At frames of a sixtieth, 30 seconds would take 1800 ticks. The bound of two calls below
        // shows that the idle time is jumped over, and the exact 30.0 that the jump does not pass
        // the deadline.
        world.AdvanceToNextWake(1.0 / 60, 60.0);
        ++frames;
    }
    EXPECT_LE(frames, 2);
    ASSERT_FALSE(wokeAt.empty());
    EXPECT_DOUBLE_EQ(wokeAt[0], 30.0);
}

}  // namespace

namespace {

Engine::Task SleepsUntil(double seconds, double& wokeAt, Engine::World& world) {
    co_await Engine::WaitForSeconds{seconds};
    wokeAt = world.GetClock().Time();
}

}  // namespace

TEST(TaskWakeTest, WakeEndsATimedWaitInTheNextFrameAndTheOldDeadlineIsForgotten) {
    World world{{.seed = 1, .quietLog = true}};
    auto* host = world.CreateObject("host")->AddComponent<Host>();
    double wokeAt = -1;
    auto task = host->StartCoroutine(SleepsUntil(10, wokeAt, world));
    // The wait began at 0 and was due at 10. The wake comes at 1.0 and the next tick of 0.5
    // resumes the task at 1.5.
    world.Tick(1.0);
    world.Tasks().Wake(task);
    EXPECT_EQ(wokeAt, -1) << "a wake takes effect in a frame pass, not inside the call";
    world.Tick(0.5);
    EXPECT_DOUBLE_EQ(wokeAt, 1.5);
    EXPECT_FALSE(task.IsRunning());

    // A task that sleeps again after a wake is not resumed by the stale entry of its first wait.
    int resumes = 0;
    // The counter is a parameter and not a capture: a coroutine keeps its parameters in its own
    // frame, while captures stay in the lambda object.
    auto twice = [](int& count) -> Engine::Task {
        co_await Engine::WaitForSeconds{2};
        ++count;
        co_await Engine::WaitForSeconds{100};
        ++count;
    };
    auto second = host->StartCoroutine(twice(resumes));
    world.Tasks().Wake(second);
    world.Tick(0.1);
    EXPECT_EQ(resumes, 1);
    // The first wait was due at 3.5 and the wake ended it at 1.6. This runs to about 6.6, past the
    // old deadline, while the second wait lasts until about 101.6.
    world.FastForward(5, 0.5);
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(second.IsRunning());
}

namespace {

Task Sleep(double seconds, bool realTime) {
    if (realTime) {
        co_await Engine::WaitForSecondsRealtime{seconds};
    } else {
        co_await Engine::WaitForSeconds{seconds};
    }
}

// The client sleeps this long when nothing moves; too long a guess would make a timer late.
TEST_F(TaskTest, SecondsToNextWakeCountsTheEarliestTimerInRealTime) {
    struct Case {
        const char* name;
        double timeScale;
        std::vector<std::pair<double, bool>> sleeps;  // seconds, real time
        // Real seconds, capped by the limit of 0.5 passed below. A game wait is divided by the
        // time scale, so 0.2 at half speed is 0.4; at scale 0 it never comes due and the limit
        // stands.
        double expected;
    };
    const Case cases[] = {
        {"nothing waits", 1, {}, 0.5},
        {"game time", 1, {{0.2, false}}, 0.2},
        {"game time at half speed", 0.5, {{0.2, false}}, 0.4},
        {"real time ignores the scale", 0.5, {{0.1, true}}, 0.1},
        {"the earliest of both", 1, {{0.3, false}, {0.15, true}}, 0.15},
        {"beyond the limit", 1, {{3, false}}, 0.5},
        {"paused game time", 0, {{0.2, false}}, 0.5},
    };
    for (const auto& c : cases) {
        // Each case has a world of its own, so timers left by one do not count in the next.
        World w{{.seed = 1, .quietLog = true}};
        auto* owner = w.CreateObject("owner")->AddComponent<Host>();
        w.GetClock().SetTimeScale(c.timeScale);
        for (const auto& [seconds, realTime] : c.sleeps)
            owner->StartCoroutine(Sleep(seconds, realTime));
        EXPECT_NEAR(w.SecondsToNextWake(0.5), c.expected, 1e-9) << c.name;
    }
}

TEST_F(TaskTest, SecondsToNextWakeCountsFromTheLastFrame) {
    host->StartCoroutine(Sleep(0.1, false));
    world.Tick(0.04);
    // Of the 0.1 seconds 0.04 have passed, which leaves 0.06.
    EXPECT_NEAR(world.SecondsToNextWake(1), 0.06, 1e-9);
}

}  // namespace
