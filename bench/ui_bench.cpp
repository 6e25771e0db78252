// The cost of the user interface per frame: pointer routing and layout (Tick) for a screen of
// many controls, and drawing it with the SDL renderer under the dummy video driver.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/engine/game_object.h"
#include "platform/engine/sdl_renderer.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/shared_ui_scene.h"
#include "ui/ui_factory.h"

namespace {

// A grid of `count` labelled buttons in nested panels, with the shared pop-up shown on top.
void BuildScreen(Engine::World& world, int count) {
    Engine::World::Scope scope(world);
    BuildSharedUI(world);
    Engine::GameObject* root = UiFactory::Element(world, nullptr, "Screen");
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* cell = UiFactory::Element(world, root, "Cell");
        UiFactory::RectOf(*cell).Place({0, 0}, {0, 0}, {10.0f + (i % 10) * 126, 10.0f + (i / 10) * 70},
                                       {120, 64});
        Engine::Button* b = UiFactory::Button(*cell, "Button", "Bet " + std::to_string(i * 100), {110, 52});
        b->onClick.AddListener([] {});
    }
    SharedUIManager::PopUpPanel()->ShowAsConfirm("Leave the table?", "Your bet stays until the round ends.",
                                                 nullptr);
}

void BM_UiTick(benchmark::State& state) {
    Engine::World world{{.seed = 1, .quietLog = true}};
    BuildScreen(world, static_cast<int>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        x = x > 1200 ? 0 : x + 7;
        world.GetInput().MovePointer(x, 300);
        world.Tick(1.0 / 60);
    }
}
BENCHMARK(BM_UiTick)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_UiRenderSdl(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    auto renderer = Engine::SdlRenderer::Open({.title = "bench", .vsync = false}, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine::World world{{.seed = 1, .quietLog = true}};
    BuildScreen(world, static_cast<int>(state.range(0)));
    world.FastForward(0.5);
    for (auto _ : state) {
        renderer->BeginFrame(Engine::Color{10, 60, 30, 255});
        world.Render(*renderer);
        renderer->EndFrame();
    }
}
BENCHMARK(BM_UiRenderSdl)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
