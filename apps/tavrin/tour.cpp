/*
 * Plays through the game by itself and saves one picture per step. RunTour starts a server on a
 * scratch folder, opens a window, and builds a world whose back end, social and purchase services
 * use that server inside the process. One frame function drives input, time, drawing and saving;
 * runUntil repeats it until a condition holds, so a step can wait for an answer while the world
 * keeps running. The steps share one world and run in the registry's order, so each starts from
 * what the one before left behind. At the end the world goes first, then the window, then the
 * server.
 */
#include "apps/tavrin/tour.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "apps/tavrin/client_keys.h"
#include "apps/tavrin/client_options.h"
#include "apps/tavrin/main_menu_scene.h"
#include "apps/tavrin/table_entry.h"
#include "apps/tavrin/tour_registry.h"
#include "backend/backend_manager.h"
#include "backend/date_ticks.h"
#include "backend/resource_manager.h"
#include "backend/royalty_achievement.h"
#include "backend/social_manager.h"
#include "platform/backend/in_process_backend.h"
#include "platform/backend/packaged_title_data.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/main_queue.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/sdl_renderer.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/world.h"
#include "platform/images/picture_downloader.h"
#include "platform/net/web_client.h"
#include "platform/purchases/in_process_purchases.h"
#include "platform/rooms/in_process_relay.h"
#include "platform/rooms/in_process_rooms.h"
#include "platform/rooms/room_network_settings.h"
#include "platform/social/in_process_social_sdk.h"
#include "server/tavrin_server.h"
#include "services/accounts.h"
#include "services/players.h"
#include "services/server_services.h"
#include "services/service_config.h"
#include "services/sessions.h"
#include "services/social_network.h"
#include "ui/language_manager.h"
#include "ui/menu/social_sign_in_panel.h"
#include "ui/menu/ui_manager.h"
#include "ui/show_hidable.h"

namespace {

// World time moves by this fixed step per frame, whatever the real time; the limits given to
// runUntil are real seconds instead.
constexpr double FRAME_SECONDS = 1.0 / 60.0;

// Every step of the tour, in order. Parts of the game with panels of their own add theirs here.
TourRegistry AllSteps() {
    TourRegistry registry;
    AddMenuTourSteps(registry);
    AddStoreTourSteps(registry);
    // The friends panels are the home screen's; the social steps end at an online table.
    AddFriendsTourSteps(registry);
    AddSocialTourSteps(registry);
    AddTableTourSteps(registry);
    return registry;
}

// A folder of its own under the system's temporary one, removed when the tour ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::random_device random;
        // The random number makes it unlikely that two tours share a folder, which the destructor
        // deletes whole.
        _path = std::filesystem::temp_directory_path() / ("tavrin-tour-" + std::to_string(random()));
        std::filesystem::create_directories(_path);
    }
    ~ScratchFolder() {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
};

}  // namespace

Menu::UIManager* TourMenu(TourContext& tour) {
    return Menu::UIManager::Instance(tour.World());
}

void ShowAtOnce(ShowHidable* panel) {
    if (panel && !panel->Showing())
        panel->Show(false, nullptr);
}

// The first part of the path is looked up in the world and each later part under the object found
// so far: A/B/C finds A, then B under it, then C under B. A missing part ends the walk with null.
Engine::GameObject* TourContext::Find(const std::string& path) const {
    std::stringstream parts(path);
    std::string part;
    std::getline(parts, part, '/');
    Engine::GameObject* object = _world.Find(part);
    while (object && std::getline(parts, part, '/'))
        object = object->FindChild(part);
    return object;
}

// A path without an object, or an object without an input field, changes nothing and gives no
// message.
void TourContext::Type(const std::string& path, const std::string& text) const {
    if (Engine::GameObject* object = Find(path))
        if (auto* field = object->GetComponent<Engine::InputField>())
            field->SetText(text);
}

void TourContext::CloseAll() const {
    // The limit ends the loop if a panel stays on top even after Hide; without it such a panel
    // would hang the tour.
    for (int i = 0; i < 20; ++i) {
        ShowHidable* panel = ShowHidable::TopmostClosable(_world);
        if (!panel)
            return;
        panel->Hide(false, nullptr);
    }
}

// Runs frames until the log-in answers, with success or error alike, or about 10 seconds pass. The
// caller isn't told which, and runUntil must be set before.
void TourContext::LogInAsGuest(const std::string& name) const {
    BackendManager* backend = BackendManager::Instance(_world);
    if (!backend)
        return;
    bool done = false;
    backend->LogInAsGuest(name, [&done](const std::optional<BackendError>&) { done = true; });
    runUntil([&done] { return done; }, 10);
}

namespace {

// A board as a live server would show it: players above and below the tour's own guest (who
// ranks on the first page), with built-in avatars.
void AddSamplePlayers(Tavrin::Services::ServerServices& services) {
    struct Sample {
        const char* name;
        std::int64_t coins;
    };
    const Sample samples[] = {
        {"Mira", 4850000},  {"Kenji", 3120000}, {"Lucia", 2275000}, {"Oskar", 982000},
        {"Wen Li", 615000}, {"Aiko", 288000},   {"Marco", 76500},   {"Priya", 41200},
        {"Tomas", 9800},    {"Hana", 7400},     {"Dario", 5150},    {"Yusuf", 2600},
    };
    int index = 0;
    for (const Sample& sample : samples) {
        try {
            // Each sample has its own device id and so its own account; the ticket from the log-in
            // is then exchanged for the session that the two updates need.
            const auto login = services.GetAccounts().LoginWithDevice(
                "tour-sample-device-" + std::to_string(index), sample.name, "tour-samples");
            const auto session = services.GetSessions().Authenticate(login.ticket);
            services.GetPlayers().UpdateStatistics(session, {{"Coins", sample.coins}}, std::nullopt);
            services.GetPlayers().UpdateAvatarUrl(
                session,
                ResourceManager::LOCAL_AVATAR_PREFIX + std::to_string(index % ResourceManager::AVATAR_COUNT));
        } catch (const std::exception& error) {
            // A thinner board is still a board.
            std::cerr << "tavrin: sample player " << sample.name << " left out: " << error.what() << "\n";
        }
        // Counts failed samples too, so the ones after keep their device id and avatar number.
        ++index;
    }
}

}  // namespace

// Returns 0 when no picture failed, 1 when the window can't open or a picture can't be saved, and
// 2 when the output folder can't be made.
int RunTour(const ClientOptions& options) {
    const std::filesystem::path out = options.tour;
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::cerr << "tavrin: cannot make the tour's folder " << out << ": " << ec.message() << "\n";
        return 2;
    }
    // Declared before the server, so it is destroyed after it and the data folder outlasts the
    // server.
    ScratchFolder scratch;
    Tavrin::Server::TavrinServerOptions serverOptions;
    // Port 0 lets the system choose a free port; the real number is read from the server after
    // Start, for the URL below.
    serverOptions.port = 0;
    serverOptions.dataDir = scratch.Path();
    serverOptions.titleDataDir = PackagedTitleData::Folder();
    serverOptions.threads = 2;
    serverOptions.logRequests = false;
    // Sample accounts need no strong hashing.
    serverOptions.config = Tavrin::Services::ServiceConfig::ForTests();
    Tavrin::Server::TavrinServer server(serverOptions);
    server.Start();
    AddSamplePlayers(server.GetServices());
    const std::string serverUrl = "http://127.0.0.1:" + std::to_string(server.Port());

    std::string error;
    auto renderer = Engine::SdlRenderer::Open({}, error);
    if (!renderer) {
        std::cerr << "tavrin: " << error << "\nWithout a display, run with SDL_VIDEODRIVER=dummy.\n";
        return 1;
    }
    renderer->SetPaced(true);

    // Online tables meet at a relay in the process, checking the tour server's tokens.
    Tavrin::Services::RelayConfig relayConfig;
    relayConfig.nowMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    auto relay =
        std::make_shared<Rooms::InProcessRelay>(server.GetServices().GetRealtimeTokens(), relayConfig);

    int written = 0, failed = 0;
    {
        // A fixed seed makes the world's own random choices repeat from run to run. The enclosing
        // block ends the world before the server its services use is stopped.
        Engine::World world({.seed = 1});
        Engine::World::Scope scope(world);
        world.SetService<Engine::Audio>(std::make_shared<Engine::SilentAudio>());
        auto web = std::make_shared<WebClient>();
        world.SetService<WebClient>(web);
        world.SetService<BackendService>(
            std::make_shared<InProcessBackend>(world.Queue(), server.GetServices()));
        auto social = std::make_shared<InProcessSocialSdk>(
            world.Queue(), server.GetServices().GetSocialNetwork(), serverUrl + "/social/graph/");
        social->SetSignInPrompt(Menu::SocialSignInPanel::Prompt(world));
        world.SetService<SocialSdk>(social);
        world.SetService<PictureDownloader>(std::make_shared<PictureDownloader>(world.Queue(), web));
        world.SetService<PurchaseService>(
            std::make_shared<InProcessPurchases>(world.Queue(), server.GetServices(), [&world] {
                // The back end is looked up at each call, so the ticket is the current one and not
                // the one from set-up time, before the log-in. Another kind of back end gives an
                // empty ticket.
                auto* backend = dynamic_cast<InProcessBackend*>(world.GetService<BackendService>());
                return backend ? backend->Ticket() : std::string();
            }));
        // Rooms made here share the one relay, which the callback keeps alive; clients on separate
        // relays would not meet.
        world.GetOrCreate<RoomNetworkSettings>().SetOnlineRooms(
            [relay](Engine::World& w) { return std::make_shared<Rooms::InProcessRooms>(w, relay); });
        world.CreateObject("RoyaltyAchievement")->AddComponent<RoyaltyAchievement>();
        // Collected today, so that the log-in of the tour opens no bonus over the home screen.
        world.Prefs().SetString("LastRewardTime", std::to_string(DateTicks::Now(world)));
        LanguageManager::Restore(world, options.language);
        world.RegisterScene("MainMenu", BuildMainMenuScene);
        SetUpTableEntry(world, {.autoPlay = true, .pictureScale = renderer->PixelScale()});
        world.CreateObject("BackendManager")->AddComponent<BackendManager>()->SetServerName(serverUrl);
        world.CreateObject("SocialManager")->AddComponent<SocialManager>();
        SetUpClientKeys(world, {});

        // Keeps a fixed order: events, then logic, then drawing. The picture is saved after
        // Render, when it is complete, and before EndFrame, since the drawn buffer can't be relied
        // on once SDL has presented it. Returns the reason for a failed save, or an empty string.
        auto frame = [&world, &renderer](const std::string& picture) {
            renderer->PollEvents(world.GetInput());
            world.Tick(FRAME_SECONDS);
            renderer->BeginFrame(Engine::Color{10, 40, 24, 255});
            world.Render(*renderer);
            std::string problem;
            if (!picture.empty())
                problem = renderer->SaveScreenshot(picture);
            world.EndOfFrame();
            renderer->EndFrame();
            return problem;
        };
        TourContext tour(world);
        tour.services = &server.GetServices();
        tour.runUntil = [&frame](const std::function<bool()>& condition, double seconds) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            // Checked before the first frame, so a condition that already holds costs none; after
            // a timeout the answer is false.
            while (!condition()) {
                if (std::chrono::steady_clock::now() > deadline)
                    return false;
                frame("");
            }
            return true;
        };

        const TourRegistry registry = AllSteps();
        for (const TourStep& step : registry.Steps()) {
            // This frame lets the last step's changes take effect, and the one after open updates
            // the new panels before ready is asked.
            frame("");
            step.open(tour);
            frame("");
            if (step.ready && !tour.runUntil([&] { return step.ready(tour); }, 15))
                world.GetLog().Write("Tour: " + step.name + " did not become ready; pictured as it is");
            // World time for movement to finish: 0.04 seconds runs three frames, 0 runs none.
            for (double t = 0; t < step.settleSeconds; t += FRAME_SECONDS)
                frame("");
            const std::string path = (out / (step.name + ".png")).string();
            // The step's name is the file name, so two steps with one name would overwrite each
            // other's picture. A step that wasn't ready still counts as written if the save works.
            const std::string problem = frame(path);
            if (problem.empty()) {
                ++written;
                world.GetLog().Write("Tour: " + path);
            } else {
                ++failed;
                world.GetLog().Write("Tour: " + step.name + " failed: " + problem);
            }
        }
    }
    renderer.reset();
    server.Stop();
    std::cout << "tavrin: the tour wrote " << written << " pictures into " << out.string() << "\n";
    return failed == 0 ? 0 : 1;
}
