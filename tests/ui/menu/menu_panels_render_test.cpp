/*
 * Draws menu panels with the real SDL renderer and checks that each saved picture holds more than
 * a flat background. The test first fills the server with logged-in players, gives one client a
 * purchase service and a purchaser, and sets up a two-day royalty run. Then it takes the panels
 * one at a time through show, settle, draw, save and hide. They share one world and one renderer,
 * so a panel has to be hidden before the next is drawn. The colour count is read back from the
 * saved file, so it covers saving as well as drawing.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "backend/backend_manager.h"
#include "backend/date_ticks.h"
#include "backend/pref_manager.h"
#include "backend/purchaser.h"
#include "backend/resource_manager.h"
#include "backend/royalty_achievement.h"
#include "platform/backend/in_process_backend.h"
#include "platform/engine/game_object.h"
#include "platform/engine/sdl_renderer.h"
#include "platform/engine/world.h"
#include "platform/purchases/in_process_purchases.h"
#include "tests/backend/backend_fixture.h"
#include "ui/menu/daily_reward_panel.h"
#include "ui/menu/leaders_board_panel.h"
#include "ui/menu/reward_panels.h"
#include "ui/menu/royalty_bonus_panel.h"
#include "ui/menu/store_panel.h"
#include "ui/menu/store_panel_scene.h"
#include "ui/show_hidable.h"

namespace {

using Tavrin::Testing::Adapter;
using Tavrin::Testing::TestClient;

// Samples every second pixel of every second row, so the result is a lower bound on the distinct
// colours in the picture. A file that cannot be loaded gives 0, which fails the caller's check for
// more than 50.
std::size_t Colours(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return 0;
    // Converting to four bytes per pixel makes the x * 4 offset below right whatever format the
    // file was stored in. Rows are stepped by pitch because a surface row may be padded.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::set<Uint32> colours;
    for (int y = 0; y < rgba->h; y += 2)
        for (int x = 0; x < rgba->w; x += 2)
            colours.insert(
                *reinterpret_cast<Uint32*>(static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4));
    SDL_FreeSurface(rgba);
    return colours.size();
}

class MenuPanelsRenderTest : public Tavrin::Testing::BackendFixture {
  protected:
    // Returns after two waits: for the login answer, then for the coin write to leave flight, so
    // the next player joins with this balance already sent.
    void LogIn(TestClient& client, const std::string& name, int coins) {
        Engine::World::Scope scope(*client.world);
        bool done = false;
        client.manager->LogInAsGuest(name, [&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil(client, [&] { return done; }));
        ResourceManager::SetCoins(coins);
        ASSERT_TRUE(RunUntil(client, [&] { return !client.manager->Coins().InFlight(); }));
    }
};

// The leaderboard, daily bonus, royalty and store panels with sample data under the real SDL
// renderer and no display; the pictures go to a temporary folder for a look.
TEST_P(MenuPanelsRenderTest, EveryPanelDrawsAFramedWindowWithItsData) {
    // The last argument 0 keeps a video driver already chosen in the environment. It has to be set
    // before the renderer opens, since SDL picks its driver when video starts.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    auto renderer = Engine::SdlRenderer::Open({.title = "test", .vsync = false}, error);
    ASSERT_TRUE(renderer) << error;
    const char* names[] = {"Mara Quill", "Pat", "Olek", "Juno", "Tamsin"};
    // Index 1 is left out because Pat logs in below on the client whose panels are drawn. The
    // others get 4,000,000, 2,600,000, 1,900,000 and 1,200,000, so Pat's 3,200,000 falls in second
    // place.
    for (int i = 0; i < 5; ++i)
        if (i != 1)
            LogIn(NewClient(Adapter::InProcess), names[i], 4'000'000 - i * 700'000);
    TestClient& client = NewClient(Adapter::InProcess);
    LogIn(client, "Pat", 3'200'000);
    Engine::World& world = *client.world;
    Engine::World::Scope scope(world);
    auto* inner = dynamic_cast<InProcessBackend*>(&client.backend->Inner());
    world.SetService<PurchaseService>(std::make_shared<InProcessPurchases>(
        world.Queue(), _server->GetServices(), [inner] { return inner->Ticket(); }));
    std::vector<std::string> ids;
    for (const auto& product : ResourceManager::Products())
        ids.push_back(product.ProductId());
    client.resources->SetPurchaser(std::make_unique<Purchaser>(world, ids, std::vector<std::string>{}));
    client.resources->Purchaser()->Init();
    auto* tracker = world.CreateObject("RoyaltyAchievement")->AddComponent<RoyaltyAchievement>();
    Settle(client);
    // Two days done, the first not yet collected.
    const std::int64_t now = DateTicks::Now();
    const std::int64_t hour = DateTicks::PER_DAY / 24;
    // Both completions lie 25 hours back and the last collection 49 hours back, which leaves one
    // finished day unpaid. The coins earned below finish the second day, so these values must be
    // in place first.
    PrefManager::SetFirstDayComplete(now - DateTicks::PER_DAY - hour);
    PrefManager::SetLastDayComplete(now - DateTicks::PER_DAY - hour);
    PrefManager::SetLastDayCollect(now - 2 * DateTicks::PER_DAY - hour);
    ResourceManager::EarnCoins(20000);
    ASSERT_EQ(tracker->CompletedDays(), 2);

    Engine::GameObject& menu = *world.CreateObject("Menu");
    std::vector<std::pair<std::string, ShowHidable*>> panels = {
        {"leaderboard", Menu::BuildLeadersBoardPanel(menu)},
        {"daily_reward", Menu::BuildDailyRewardPanel(menu)},
        {"royalty", Menu::BuildRoyaltyBonusPanel(menu)},
        {"store", Menu::BuildStorePanel(menu)},
    };
    const auto dir = std::filesystem::temp_directory_path() / "tavrin-menu-panels";
    std::filesystem::create_directories(dir);
    for (auto& [name, panel] : panels) {
        panel->Show(false, nullptr);
        Settle(client);
        world.FastForward(0.5);
        // The background is one flat colour, so it adds next to nothing to the count checked
        // below.
        renderer->BeginFrame(Engine::Color{20, 90, 50, 255});
        world.Render(*renderer);
        const std::string path = (dir / (name + ".png")).string();
        // An empty string means the picture was saved. It is taken before EndFrame, while this
        // frame is still the current one.
        EXPECT_EQ(renderer->SaveScreenshot(path), "");
        renderer->EndFrame();
        EXPECT_GT(Colours(path), 50u) << name;
        panel->Hide(false, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(InProcess, MenuPanelsRenderTest, ::testing::Values(Adapter::InProcess),
                         Tavrin::Testing::AdapterName);

}  // namespace
