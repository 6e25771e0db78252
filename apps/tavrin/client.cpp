#include "apps/tavrin/client.h"

#include <SDL.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "apps/tavrin/client_keys.h"
#include "apps/tavrin/embedded_server.h"
#include "apps/tavrin/main_menu_scene.h"
#include "apps/tavrin/screen_shot_manager.h"
#include "apps/tavrin/table_entry.h"
#include "backend/backend_manager.h"
#include "backend/resource_manager.h"
#include "backend/royalty_achievement.h"
#include "backend/social_manager.h"
#include "platform/backend/http_backend.h"
#include "platform/chat/network_chat_client.h"
#include "platform/engine/audio.h"
#include "platform/engine/data_directory.h"
#include "platform/engine/main_queue.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/protected_store.h"
#include "platform/engine/renderer.h"
#include "platform/engine/sdl_audio.h"
#include "platform/engine/sdl_clipboard.h"
#include "platform/engine/sdl_renderer.h"
#include "platform/engine/world.h"
#include "platform/images/picture_downloader.h"
#include "platform/net/url.h"
#include "platform/net/web_client.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/purchases/http_purchases.h"
#include "platform/push/network_push_messaging.h"
#include "platform/rooms/network_rooms.h"
#include "platform/rooms/room_network_settings.h"
#include "platform/social/http_social_sdk.h"
#include "services/data_directory.h"
#include "sessions/game_manager.h"
#include "social/invitation_manager.h"
#include "social/messenger_manager.h"
#include "social/notification_manager.h"
#include "social/private_messages.h"
#include "social/push_manager.h"
#include "ui/language_manager.h"
#include "ui/menu/social_sign_in_panel.h"
#include "ui/quit_on_escape_or_back.h"

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
// Frames in a row with the same picture and no event before the loop starts to sleep: a change
// often takes a frame or two to show (a task resumes in the frame after its cause).
constexpr int SETTLE_FRAMES = 3;
// The longest sleep while nothing moves, kept under the longest step of game time, so that
// what components do in Update on their own still happens about on time.
constexpr double IDLE_WAKE_SECONDS = 0.09;

// Lets the window's sleep end when a service posts to the main thread, for as long as both live.
class QueueWake {
  public:
    QueueWake(Engine::MainQueue& queue, Engine::SdlRenderer* window) : _queue(queue) {
        if (window)
            _queue.SetWake([window] { window->Wake(); });
    }
    ~QueueWake() { _queue.SetWake(nullptr); }
    QueueWake(const QueueWake&) = delete;
    QueueWake& operator=(const QueueWake&) = delete;

  private:
    Engine::MainQueue& _queue;
};

void RegisterScenes(Engine::World& world, const ClientOptions& options, Engine::Renderer& renderer) {
    world.RegisterScene("MainMenu", BuildMainMenuScene);
    TableEntryOptions table;
    table.autoPlay = options.autoplay;
    table.pictureScale = renderer.Headless() ? 0 : renderer.PixelScale();
    SetUpTableEntry(world, table);
}

// The data directory when it can be used; empty otherwise.
std::filesystem::path OpenStorage(Engine::World& world, const ClientOptions& options) {
    Engine::Log& log = world.GetLog();
    const auto dataDir = Tavrin::Services::ResolveDataDirectory(options.dataDir);
    const std::string problem = Engine::PrepareDataDirectory(dataDir);
    if (!problem.empty()) {
        log.Write("Data directory unusable (" + problem +
                  "); preferences are kept in memory for this run. Choose another with --data-dir.");
        return {};
    }
    world.SetPrefs(std::make_unique<Engine::PreferenceStore>(dataDir / "prefs.json", log));
    world.SetProtected(Engine::OpenProtectedStore(dataDir, log));
    return dataDir;
}

// The outside services over the chosen server, and the managers that live for the whole run.
// Without --server the requests wait for the embedded server's start, which runs on its own
// thread from the first frame on (RunClient starts it).
void ConnectServices(Engine::World& world, const ClientOptions& options, const std::filesystem::path& dataDir,
                     std::unique_ptr<EmbeddedServer>& embedded) {
    auto web = std::make_shared<WebClient>();
    world.SetService<WebClient>(web);
    std::string serverUrl = options.server;
    if (serverUrl.empty()) {
        serverUrl = "http://127.0.0.1:" + std::to_string(options.embeddedPort);
        if (dataDir.empty()) {
            world.GetLog().Write(
                "The game's server is not started without a data directory; playing offline");
        } else {
            embedded = std::make_unique<EmbeddedServer>(dataDir, options.embeddedPort);
            web->SetBeforeFirstRequest([server = embedded.get()] { server->WaitReady(); });
        }
    }
    while (!serverUrl.empty() && serverUrl.back() == '/')
        serverUrl.pop_back();
    auto backend = std::make_shared<HttpBackend>(world.Queue(), web, serverUrl, options.insecure);
    world.SetService<BackendService>(backend);
    // Purchases go to the same server, in the session of the backend's log-in.
    world.SetService<PurchaseService>(std::make_shared<HttpPurchases>(
        world.Queue(), web, serverUrl, [held = std::weak_ptr<HttpBackend>(backend)] {
            auto current = held.lock();
            return current ? current->Ticket() : std::string();
        }));
    // Online tables meet at the same server's room relay.
    if (Url::Parse(serverUrl))
        world.GetOrCreate<RoomNetworkSettings>().SetOnlineRooms(
            [serverUrl](Engine::World& w) { return std::make_shared<Rooms::NetworkRooms>(w, serverUrl); });
    auto social = std::make_shared<HttpSocialSdk>(world.Queue(), web, serverUrl, options.insecure);
    social->SetSignInPrompt(Menu::SocialSignInPanel::Prompt(world));
    world.SetService<SocialSdk>(social);
    world.SetService<PictureDownloader>(std::make_shared<PictureDownloader>(world.Queue(), web));
    if (!ResourceManager::Instance(world))
        world.CreateObject("ResourceManager")->AddComponent<ResourceManager>();
    world.CreateObject("BackendManager")->AddComponent<BackendManager>()->SetServerName(serverUrl);
    world.CreateObject("SocialManager")->AddComponent<SocialManager>();
    world.SetService<Chat::ChatClient>(std::make_shared<Chat::NetworkChatClient>(serverUrl));
    world.CreateObject("MessengerManager")->AddComponent<MessengerManager>()->SetDebugKeys(options.debug);
    world.CreateObject("InvitationManager")->AddComponent<InvitationManager>()->SetDebugKeys(options.debug);
    world.CreateObject("PrivateMessages")->AddComponent<PrivateMessages>();
    world.SetService<Push::PushMessaging>(
        std::make_shared<Push::NetworkPushMessaging>(world.Queue(), serverUrl));
    world.SetService<Notifications::LocalNotifications>(
        std::make_shared<Notifications::DesktopNotifications>(world.GetLog()));
    world.CreateObject("NotificationManager")->AddComponent<NotificationManager>();
    world.CreateObject("PushManager")->AddComponent<PushManager>();
    // The debug key S counts chips only when the client turns debugInput on with its debug flag.
    world.CreateObject("RoyaltyAchievement")->AddComponent<RoyaltyAchievement>();
}

void WriteServerLog(Engine::World& world, EmbeddedServer* embedded) {
    if (!embedded)
        return;
    for (auto& line : embedded->TakeLog())
        world.GetLog().Write(line);
}

}  // namespace

int RunClient(const ClientOptions& options) {
    // Declared before the world, so that it outlives the requests that wait for it.
    std::unique_ptr<EmbeddedServer> embedded;
    Engine::WorldOptions worldOptions;
    if (options.seed) {
        worldOptions.seed = *options.seed;
    } else {
        worldOptions.seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    Engine::World world(worldOptions);
    const auto dataDir = OpenStorage(world, options);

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
        // Run at full speed, frames must not queue up faster than the driver paints them.
        window->SetPaced(options.fixedStep);
        renderer = std::move(sdl);
        world.SetService<Engine::Clipboard>(std::make_shared<Engine::SdlClipboard>());
    }
    const QueueWake queueWake(world.Queue(), window);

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

    LanguageManager::Restore(world, options.language);
    RegisterScenes(world, options, *renderer);
    {
        Engine::World::Scope scope(world);
        ConnectServices(world, options, dataDir, embedded);
        SetUpClientKeys(world, {.debug = options.debug});
        auto* screenShots = world.CreateObject("ScreenShotManager")->AddComponent<ScreenShotManager>();
        Engine::Renderer* capture = renderer.get();
        screenShots->SetUp(Tavrin::Services::ResolveDataDirectory(options.dataDir),
                           [capture](const std::string& path) { return capture->SaveScreenshot(path); });
    }
    std::string table;
    if (options.singlePlayer) {
        table = TableKindToOpen(world, options.room);
        if (table.empty()) {
            // A request already sent waits for the server's start: it must come for the world to close.
            if (embedded)
                embedded->Start();
            return 2;
        }
    }
    if (table.empty()) {
        world.LoadScene("MainMenu");
    } else {
        Tavrin::GameManager::LoadTheGame(world, table);
    }

    using SteadyClock = std::chrono::steady_clock;
    auto last = SteadyClock::now();
    long frame = 0;
    int quietFrames = 0;
    bool running = true;
    while (running) {
        const auto frameStart = SteadyClock::now();
        if (window && !window->PollEvents(world.GetInput()))
            running = false;

        double dt = FRAME_SECONDS;
        if (!options.fixedStep && !options.headless) {
            dt = std::chrono::duration<double>(frameStart - last).count();
            dt = std::min(dt, 0.1);  // a stall (a dragged window, a debugger) is not a leap in game time
        }
        last = frameStart;
        WriteServerLog(world, embedded.get());
        world.Tick(dt);
        if (QuitOnEscapeOrBack::QuitRequested(world))
            running = false;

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
            // The frame's end comes before it is shown, so a screenshot taken then reads it.
            world.EndOfFrame();
            renderer->EndFrame();
        } else {
            world.EndOfFrame();
        }
        // The server starts once the first frame is shown: its start (the database, password
        // hashing, its threads) would otherwise slow the window's first picture.
        if (frame == 1 && embedded)
            embedded->Start();
        if (lastFrame)
            break;

        if (!window || options.fixedStep)
            continue;
        // With nothing moving, sleep until an event, a post from a service or a task's timer.
        quietFrames = window->FrameChanged() || window->HadEvents() ? 0 : quietFrames + 1;
        if (quietFrames >= SETTLE_FRAMES) {
            window->WaitForEvent(world.SecondsToNextWake(IDLE_WAKE_SECONDS));
            continue;
        }
        // Keep to about 60 frames a second when vsync does not (offscreen drivers, some compositors).
        const auto spent = SteadyClock::now() - frameStart;
        const auto budget = std::chrono::duration<double>(FRAME_SECONDS);
        if (spent < budget)
            std::this_thread::sleep_for(budget - spent);
    }
    if (embedded) {
        // Leaving joins the start anyway; waiting here first lets its outcome reach the log.
        embedded->Start();
        embedded->WaitReady();
        WriteServerLog(world, embedded.get());
    }
    world.Prefs().Save(world.GetLog());
    // Sound closes before the window's SDL shuts down.
    world.SetService<Engine::Audio>(nullptr);
    audio.reset();
    return 0;
}
