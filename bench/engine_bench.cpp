// The engine's per-frame cost: objects that update and frame tasks that wait.
#include <benchmark/benchmark.h>

#include "platform/engine/world.h"

namespace {

class Spinner : public Engine::Component {
  public:
    float angle = 0;

  protected:
    void Update() override { angle += 90.0f * static_cast<float>(GetWorld().GetClock().DeltaTime()); }
};

Engine::Task LongWait() {
    co_await Engine::WaitForSeconds{1e9};
}
Engine::Task PollingWait(const int& flag) {
    co_await Engine::WaitUntil{[&flag] { return flag != 0; }};
}
Engine::Task Nothing() {
    co_return;
}
Engine::Task OneFrame() {
    co_await Engine::NextFrame{};
}

// One frame of 10,000 updating objects, each also owning one waiting frame task.
// Reported per object: items_per_second inverted gives nanoseconds per object per frame.
void BM_FrameUpdatesAndTimedWaits(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::World world({.seed = 1, .quietLog = true});
    for (int i = 0; i < count; ++i) {
        auto* spinner = world.CreateObject("o")->AddComponent<Spinner>();
        spinner->StartCoroutine(LongWait());
    }
    world.Tick(1.0 / 60);
    for (auto _ : state)
        world.Tick(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameUpdatesAndTimedWaits)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with every task polling a condition each frame: the worst case for waiting tasks.
void BM_FrameUpdatesAndPolledWaits(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::World world({.seed = 1, .quietLog = true});
    static int never = 0;
    for (int i = 0; i < count; ++i) {
        auto* spinner = world.CreateObject("o")->AddComponent<Spinner>();
        spinner->StartCoroutine(PollingWait(never));
    }
    world.Tick(1.0 / 60);
    for (auto _ : state)
        world.Tick(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameUpdatesAndPolledWaits)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starting a task that ends at once: the full start-and-finish cost.
void BM_TaskStartAndFinish(benchmark::State& state) {
    Engine::World world({.seed = 1, .quietLog = true});
    auto* host = world.CreateObject("host")->AddComponent<Spinner>();
    for (auto _ : state)
        host->StartCoroutine(Nothing());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TaskStartAndFinish);

// A task that waits one frame: start, one resume in a frame pass, finish.
void BM_TaskOneFrameWait(benchmark::State& state) {
    Engine::World world({.seed = 1, .quietLog = true});
    auto* host = world.CreateObject("host")->AddComponent<Spinner>();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            host->StartCoroutine(OneFrame());
        world.Tick(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TaskOneFrameWait);

}  // namespace

BENCHMARK_MAIN();
