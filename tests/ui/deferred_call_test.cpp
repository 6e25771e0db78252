/*
 * Starts delayed and polled callbacks on a host object and steps the world's clock by hand, so
 * that each check falls on a known frame. The first test follows DelayCall coroutines. The other
 * two follow LateCall components, which test their condition inside Call and again on later ticks
 * until it holds, the call is cancelled or the host is deactivated.
 */
#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "ui/delay_call.h"
#include "ui/late_call.h"

namespace {

using Engine::World;

class Host : public Engine::Component {};

class DeferredCallTest : public ::testing::Test {
  protected:
    World world{{.seed = 1, .quietLog = true}};
    // Must follow world, which it refers to: members are built in this order and destroyed in
    // reverse, so the scope ends before its world does.
    World::Scope scope{world};
    Host* host = world.CreateObject("host")->AddComponent<Host>();
};

TEST_F(DeferredCallTest, DelayCallRunsAfterItsDelayAndNeverWhileStarting) {
    int ran = 0;
    host->StartCoroutine(DelayCall(0, [&] { ++ran; }));
    EXPECT_EQ(ran, 0);
    world.Tick(0.01);
    EXPECT_EQ(ran, 1);

    host->StartCoroutine(DelayCall(0.5f, [&] { ++ran; }));
    // Nine steps of 0.05 reach 0.45, short of 0.5; the next two reach 0.55 and cross it.
    world.FastForward(0.45, 0.05);
    EXPECT_EQ(ran, 1);
    world.FastForward(0.1, 0.05);
    EXPECT_EQ(ran, 2);

    auto handle = host->StartCoroutine(DelayCall(0.1f, nullptr));  // no action: only waits
    world.FastForward(0.2, 0.05);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(DeferredCallTest, LateCallChecksAtOnceThenEveryFrameAndRemovesItself) {
    int finished = 0;
    LateCall::Create(&host->GetGameObject())->Call([] { return true; }, [&] { ++finished; });
    EXPECT_EQ(finished, 1);  // held at once: finished inside Call
    EXPECT_EQ(host->GetGameObject().GetComponent<LateCall>(), nullptr);
    EXPECT_TRUE(host->IsAlive());

    bool ready = false;
    int checks = 0;
    auto* own = LateCall::Create(nullptr);
    ASSERT_TRUE(own->OwnsHost());
    EXPECT_EQ(own->GetGameObject().Name(), "LateCall");
    // Taken before Call, because own dangles once the condition holds; the handle can still be
    // asked whether the object lives.
    auto ownObject = own->GetGameObject().GetHandle();
    own->Call(
        [&] {
            ++checks;
            return ready;
        },
        [&] { ++finished; });
    EXPECT_EQ(checks, 1);
    world.Tick(0.01);
    world.Tick(0.01);
    EXPECT_EQ(checks, 3);
    ready = true;
    world.Tick(0.01);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(ownObject) << "a LateCall that made its host destroys it";
}

TEST_F(DeferredCallTest, LateCallOnADeactivatedHostNeverFinishesAndCancelSkipsTheCallback) {
    int finished = 0;
    auto* call = LateCall::Create(&host->GetGameObject());
    call->Call([] { return false; }, [&] { ++finished; });
    host->GetGameObject().SetActive(false);
    world.Tick(0.01);
    host->GetGameObject().SetActive(true);
    // Activating the host again doesn't revive the polling: the call has no running task left.
    world.Tick(0.01);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(call->RunningTaskCount(), 0u);

    auto* other = LateCall::Create(&host->GetGameObject());
    auto otherHandle = Engine::HandleOf(other);
    other->Call([] { return false; }, [&] { ++finished; });
    other->Cancel();
    world.Tick(0.01);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(otherHandle);
}

}  // namespace
