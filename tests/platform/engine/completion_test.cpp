/*
 * Follows coroutines that wait for answers from outside through Completion. Flow asks
 * PendingService once and then awaits AskTwice, which asks two more times; the service only stores
 * the callbacks, and the test decides when each is answered. Answers posted to the world's queue
 * are delivered by the next Tick, and Trace records what arrived in which frame. The tests cover
 * the normal order, an immediate answer, a second answer, and answers that come after the owner or
 * the world is gone.
 */
#include "platform/engine/completion.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/sub_task.h"
#include "platform/engine/world.h"

namespace {

using Engine::Completion;
using Engine::SubTask;
using Engine::Task;
using Engine::World;

// Adds nothing of its own; it gives the coroutines an owner to be started on.
class Host : public Engine::Component {};

// An outside service that keeps each request's callback until the test answers it, through the
// world's main queue as the real adapters do.
struct PendingService {
    std::vector<std::function<void(std::string)>> callbacks;
    void Ask(std::function<void(std::string)> callback) { callbacks.push_back(std::move(callback)); }
    // The callback is copied, not taken out of the list, so a test can answer the same request
    // twice. An index that was never asked for throws here instead of posting an empty call.
    void AnswerThroughQueue(World& world, std::size_t index, std::string answer) {
        world.Queue().Post([callback = callbacks.at(index), answer] { callback(answer); });
    }
};

struct Trace {
    std::vector<std::string> seen;
    // The frame in which each answer was seen, to tell "at once" from "a frame later".
    std::vector<std::int64_t> frames;
};

// When awaited from Flow its requests are callbacks 1 and 2, as Flow's own is number 0. The
// answers "b" and "c" come back joined as "b+c".
SubTask<std::string> AskTwice(PendingService& service, World& world, Trace& trace) {
    Completion<std::string> first([&service](auto deliver) { service.Ask(deliver); });
    std::string answer = co_await first;
    trace.seen.push_back("inner " + answer);
    trace.frames.push_back(world.GetClock().FrameCount());
    Completion<std::string> second([&service](auto deliver) { service.Ask(deliver); });
    const std::string rest = co_await second;
    co_return answer + "+" + rest;
}

Task Flow(PendingService& service, World& world, Trace& trace) {
    Completion<std::string> direct([&service](auto deliver) { service.Ask(deliver); });
    const std::string answer = co_await direct;
    trace.seen.push_back("direct " + answer);
    trace.frames.push_back(world.GetClock().FrameCount());
    std::string both = co_await AskTwice(service, world, trace);
    trace.seen.push_back("end " + both);
    trace.frames.push_back(world.GetClock().FrameCount());
}

class CompletionTest : public ::testing::Test {
  protected:
    // The body runs after all members are initialised, so the world declared below already exists.
    CompletionTest() { host = world->CreateObject("host")->AddComponent<Host>(); }
    // Held by pointer so that a test can destroy the world while service and trace live on.
    std::unique_ptr<World> world = std::make_unique<World>(Engine::WorldOptions{.seed = 1, .quietLog = true});
    Host* host;
    PendingService service;
    Trace trace;
};

TEST_F(CompletionTest, EachAnswerResumesTheTaskInTheFrameThatDrainsIt) {
    auto handle = host->StartCoroutine(Flow(service, *world, trace));
    // The request was made inside StartCoroutine, before any Tick.
    ASSERT_EQ(service.callbacks.size(), 1u);
    world->Tick(0.01);
    EXPECT_TRUE(trace.seen.empty()) << "nothing answered yet";
    EXPECT_TRUE(handle.IsRunning());

    service.AnswerThroughQueue(*world, 0, "a");
    world->Tick(0.01);
    // Taken after the Tick, this is the number of the frame that delivered the first answer; the
    // later ones are expected one and two frames on.
    const std::int64_t answered = world->GetClock().FrameCount();
    // Resumed straight into the sub-task, which asks again in the same frame.
    EXPECT_EQ(trace.seen, (std::vector<std::string>{"direct a"}));
    ASSERT_EQ(service.callbacks.size(), 2u);

    service.AnswerThroughQueue(*world, 1, "b");
    world->Tick(0.01);
    // The answer "b" made the sub-task ask again, so "c" can go to index 2.
    ASSERT_EQ(service.callbacks.size(), 3u);
    service.AnswerThroughQueue(*world, 2, "c");
    world->Tick(0.01);
    EXPECT_EQ(trace.seen, (std::vector<std::string>{"direct a", "inner b", "end b+c"}));
    // The sub-task's end and Flow's continuation share the frame of "c", so returning from a
    // sub-task costs no extra frame.
    EXPECT_EQ(trace.frames, (std::vector<std::int64_t>{answered, answered + 1, answered + 2}));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(world->Tasks().RunningCount(), 0u);
}

TEST_F(CompletionTest, AnAnswerGivenWhileAskingGoesOnWithoutWaiting) {
    std::vector<std::string> seen;
    // The list is a parameter and not a capture, because a coroutine's frame keeps its parameters
    // while captures stay in the lambda object.
    auto flow = [](std::vector<std::string>& seen) -> Task {
        Completion<std::string> now([](auto deliver) { deliver("at once"); });
        const std::string answer = co_await now;
        seen.push_back(answer);
    };
    host->StartCoroutine(flow(seen));
    // No Tick has run, so the task went through to its end inside StartCoroutine.
    EXPECT_EQ(seen, (std::vector<std::string>{"at once"}));
    EXPECT_EQ(world->Tasks().RunningCount(), 0u);
}

TEST_F(CompletionTest, ATaskWhoseOwnerIsGoneEndsAndItsLateAnswerIsDropped) {
    struct Case {
        const char* name;
        void (*end)(World&, Host*);
    };
    const Case cases[] = {
        {"deactivated", [](World&, Host* h) { h->GetGameObject().SetActive(false); }},
        {"destroyed", [](World& w, Host* h) { w.Destroy(&h->GetGameObject()); }},
    };
    // Each case gets a fresh owner, service and trace, so the first ending can't influence the
    // second.
    for (const auto& c : cases) {
        auto* owner = world->CreateObject("owner")->AddComponent<Host>();
        PendingService pending;
        Trace seen;
        auto handle = owner->StartCoroutine(Flow(pending, *world, seen));
        // The task is waiting on its first request here; the Tick that follows gives the world a
        // frame to end it.
        c.end(*world, owner);
        world->Tick(0.01);
        EXPECT_FALSE(handle.IsRunning()) << c.name;
        // Under the address sanitizer, touching the freed frame here would fail the test.
        pending.AnswerThroughQueue(*world, 0, "late");
        world->Tick(0.01);
        EXPECT_TRUE(seen.seen.empty()) << c.name;
        EXPECT_EQ(pending.callbacks.size(), 1u) << c.name << ": asked nothing more";
    }
}

TEST_F(CompletionTest, AnAnswerAfterTheWorldIsGoneTouchesNothing) {
    host->StartCoroutine(Flow(service, *world, trace));
    ASSERT_EQ(service.callbacks.size(), 1u);
    // Destroys the suspended task together with its world, while the service still holds the
    // callback.
    world.reset();
    // An adapter whose request outlived its world (its answer never posted) calls back directly.
    service.callbacks[0]("after the world");
    EXPECT_TRUE(trace.seen.empty());
}

// Both answers to request 0 are posted before the Tick. The first moves the task on to the
// sub-task's request, and the second must not be taken for the answer to that one.
TEST_F(CompletionTest, OnlyTheFirstAnswerCounts) {
    host->StartCoroutine(Flow(service, *world, trace));
    service.AnswerThroughQueue(*world, 0, "first");
    service.AnswerThroughQueue(*world, 0, "second");
    world->Tick(0.01);
    EXPECT_EQ(trace.seen, (std::vector<std::string>{"direct first"}));
    // One request from Flow and one from the sub-task; a third would mean that "second" had got
    // through.
    EXPECT_EQ(service.callbacks.size(), 2u) << "the sub-task asked once";
}

}  // namespace
