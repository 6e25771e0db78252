#include "apps/tavrin/client.h"

#include <SDL.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "apps/tavrin/main_menu_scene.h"
#include "platform/engine/audio.h"
#include "platform/engine/data_directory.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/protected_store.h"
#include "platform/engine/renderer.h"
#include "platform/engine/sdl_audio.h"
#include "platform/engine/sdl_renderer.h"
#include "platform/engine/world.h"

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;

void RegisterScenes(Engine::World& world) {
    world.RegisterScene("MainMenu", BuildMainMenuScene);
    world.RegisterScene("Main", [](Engine::World&) {});
}

void OpenStorage(Engine::World& world, const ClientOptions& options) {
    Engine::Log& log = world.GetLog();
    const auto dataDir = Engine::ResolveDataDirectory(options.dataDir);
    const std::string problem = Engine::PrepareDataDirectory(dataDir);
    if (!problem.empty()) {
        log.Write("Data directory unusable (" + problem +
                  "); preferences are kept in memory for this run. Choose another with --data-dir.");
        return;
    }
    world.SetPrefs(std::make_unique<Engine::PreferenceStore>(dataDir / "prefs.json", log));
    world.SetProtected(Engine::OpenProtectedStore(dataDir, log));
}

}  // namespace

int RunClient(const ClientOptions& options) {
    Engine::WorldOptions worldOptions;
    if (options.seed) {
        worldOptions.seed = *options.seed;
    } else {
        worldOptions.seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    Engine::World world(worldOptions);
    for (const auto& option : options.ignored)
        world.GetLog().Write("Unknown option ignored: " + option + " (see tavrin --help)");
    OpenStorage(world, options);

    std::unique_ptr<Engine::Renderer> renderer;
    Engine::SdlRenderer* window = nullptr;
    if (options.headless) {
        renderer = std::make_unique<Engine::HeadlessRenderer>();
        if (!options.screenshot.empty())
            world.GetLog().Write("No screenshot in headless mode");
    } else {
        std::string error;
        auto sdl = Engine::SdlRenderer::Open({}, error);
        if (!sdl) {
            std::cerr << "tavrin: " << error
                      << "\nWithout a display, run with SDL_VIDEODRIVER=offscreen, or use --headless.\n";
            return 1;
        }
        window = sdl.get();
        renderer = std::move(sdl);
    }

    // Sound is a switch the player keeps; a machine without a sound device simply plays nothing.
    std::shared_ptr<Engine::Audio> audio;
    if (options.headless) {
        audio = std::make_shared<Engine::SilentAudio>();
    } else {
        std::string reason;
        audio = Engine::SdlAudio::Open(reason);
        if (!reason.empty())
            world.GetLog().Write("Sound off: " + reason);
    }
    audio->BindPreference(world.Prefs(), "SoundEnabled", false);
    world.SetService<Engine::Audio>(audio);

    if (options.singlePlayer)
        world.GetLog().Write("The single-player table is not in this build yet; the menu opens instead");

    RegisterScenes(world);
    world.LoadScene("MainMenu");

    using SteadyClock = std::chrono::steady_clock;
    auto last = SteadyClock::now();
    long frame = 0;
    bool running = true;
    while (running) {
        const auto frameStart = SteadyClock::now();
        if (window && !window->PollEvents(world.GetInput()))
            running = false;
        if (world.GetInput().GetKeyDown(Engine::Key::Escape))
            running = false;

        double dt = FRAME_SECONDS;
        if (!options.fixedStep && !options.headless) {
            dt = std::chrono::duration<double>(frameStart - last).count();
            dt = std::min(dt, 0.1);  // a stall (a dragged window, a debugger) is not a leap in game time
        }
        last = frameStart;
        world.Tick(dt);

        ++frame;
        const bool lastFrame = !running || (options.frames && frame >= *options.frames);
        if (!renderer->Headless()) {
            renderer->BeginFrame(Engine::Color{10, 40, 24, 255});
            world.Render(*renderer);
            if (lastFrame && !options.screenshot.empty()) {
                const std::string error = renderer->SaveScreenshot(options.screenshot);
                world.GetLog().Write(error.empty() ? "Screenshot written: " + options.screenshot
                                                   : "Screenshot failed: " + error);
            }
            renderer->EndFrame();
        }
        world.EndOfFrame();
        if (lastFrame)
            break;

        // Keep to about 60 frames a second when vsync does not (offscreen drivers, some compositors).
        if (!options.headless && !options.fixedStep) {
            const auto spent = SteadyClock::now() - frameStart;
            const auto budget = std::chrono::duration<double>(FRAME_SECONDS);
            if (spent < budget)
                std::this_thread::sleep_for(budget - spent);
        }
    }
    world.Prefs().Save(world.GetLog());
    // Sound closes before the window's SDL shuts down.
    world.SetService<Engine::Audio>(nullptr);
    audio.reset();
    return 0;
}
