// Frame cost of the single-player table at a full table with animations running: five seats,
// the computer playing every seat (the local one too), cards dealt, chips flying, rings
// draining. Runs the client's own scenes under the SDL renderer (set SDL_VIDEODRIVER to
// offscreen or dummy) on a fixed 1/60 s step, each frame waited for until it is painted (as
// --fixed-step does), and reports the main thread's CPU time per frame (median, 99th
// percentile), the whole process's CPU time per frame (the driver's threads too), how many
// frames showed a new picture, and the peak resident memory.
//
//   SDL_VIDEODRIVER=offscreen build/release/tests-bin/table_view_bench [frames] [screenshot.png]

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/tavrin/main_menu_scene.h"
#include "apps/tavrin/table_entry.h"
#include "backend/resource_manager.h"
#include "platform/engine/audio.h"
#include "platform/engine/sdl_renderer.h"
#include "platform/engine/world.h"
#include "sessions/game_manager.h"
#include "table_view/art/shared_caches.h"

namespace {

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ThreadSeconds() {
    return CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::max(60L, std::atol(argv[1])) : 3600;
    const std::string shot = argc > 2 ? argv[2] : "";
    const long warmUp = 600;  // the first round is dealt by then
    {
        Engine::World world({.seed = 7, .quietLog = true});
        std::string error;
        auto renderer = Engine::SdlRenderer::Open({}, error);
        if (!renderer) {
            std::fprintf(stderr, "table_view_bench: %s (set SDL_VIDEODRIVER=offscreen)\n", error.c_str());
            return 1;
        }
        renderer->SetPaced(true);
        world.SetService<Engine::Audio>(std::make_shared<Engine::SilentAudio>());
        world.RegisterScene("MainMenu", BuildMainMenuScene);
        SetUpTableEntry(world, {.autoPlay = true, .pictureScale = renderer->PixelScale()});
        Tavrin::GameManager::LoadTheGame(world, TableKindToOpen(world, ""));
        std::vector<double> costs;
        costs.reserve(static_cast<std::size_t>(frames));
        double processStart = 0;
        long shown = 0;
        for (long frame = 0; frame < warmUp + frames; ++frame) {
            if (frame == warmUp)
                processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            const double start = ThreadSeconds();
            world.Tick(1.0 / 60);
            renderer->BeginFrame(Engine::Color{10, 40, 24, 255});
            world.Render(*renderer);
            const bool last = frame + 1 == warmUp + frames;
            if (last && !shot.empty())
                renderer->SaveScreenshot(shot);
            world.EndOfFrame();
            renderer->EndFrame();
            if (frame >= warmUp) {
                costs.push_back((ThreadSeconds() - start) * 1000);
                shown += renderer->FrameChanged() ? 1 : 0;
            }
        }
        const double process = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) * 1000 / frames;
        std::sort(costs.begin(), costs.end());
        const double median = costs[costs.size() / 2];
        const double p99 = costs[std::min(costs.size() - 1, costs.size() * 99 / 100)];
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        std::printf("driver %s, %ld frames at a full table\n", driver ? driver : "(default)", frames);
        std::printf("main-thread CPU per frame: median %.3f ms, p99 %.3f ms\n", median, p99);
        std::printf("whole-process CPU per frame: mean %.3f ms\n", process);
        std::printf("frames with a new picture: %ld of %ld\n", shown, frames);
        std::printf("peak resident memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
        if (!shot.empty())
            std::printf("screenshot: %s\n", shot.c_str());
    }
    Tavrin::Art::ReleaseSharedCaches();
    return 0;
}
