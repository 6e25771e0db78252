#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/engine/sdl_renderer.h"
#include "platform/engine/texture.h"
#include "platform/engine/world.h"
#include "ui/pop_up_panel.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/shared_ui_scene.h"

namespace {

struct Picture {
    std::size_t colours = 0;
    Uint32 centre = 0, corner = 0;
};

Picture Read(const std::string& path) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return p;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    auto at = [&](int x, int y) {
        return *reinterpret_cast<Uint32*>(static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4);
    };
    std::set<Uint32> colours;
    for (int y = 0; y < rgba->h; y += 2)
        for (int x = 0; x < rgba->w; x += 2)
            colours.insert(at(x, y));
    p.colours = colours.size();
    p.centre = at(rgba->w / 2, rgba->h / 2 - 20);
    p.corner = at(4, 4);
    SDL_FreeSurface(rgba);
    return p;
}

// The pop-up and the busy indicator under the real SDL renderer, with no display.
TEST(PopUpRenderTest, ThePopUpAndTheBusyIndicatorArePictures) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    auto renderer = Engine::SdlRenderer::Open({.title = "test", .vsync = false}, error);
    ASSERT_TRUE(renderer) << error;
    Engine::World world{{.seed = 1, .quietLog = true}};
    BuildSharedUI(world);
    const auto dir = std::filesystem::temp_directory_path() / "tavrin-popup-render";
    std::filesystem::create_directories(dir);

    auto shoot = [&](const std::string& name) {
        renderer->BeginFrame(Engine::Color{20, 90, 50, 255});
        world.Render(*renderer);
        const std::string path = (dir / name).string();
        EXPECT_EQ(renderer->SaveScreenshot(path), "");
        renderer->EndFrame();
        return path;
    };
    const Picture empty = Read(shoot("empty.png"));
    EXPECT_EQ(empty.colours, 1u) << "hidden panels draw nothing";

    {
        Engine::World::Scope scope(world);
        SharedUIManager::PopUpPanel()->ShowAsConfirm(
            "Leave the table?", "Your bet stays on the table until the round ends.", nullptr);
    }
    world.FastForward(0.5);
    const Picture popUp = Read(shoot("pop_up.png"));
    EXPECT_GT(popUp.colours, 50u) << "a framed window with text and buttons";
    EXPECT_NE(popUp.centre, empty.centre);
    EXPECT_NE(popUp.corner, empty.corner) << "the screen behind is dimmed";

    {
        Engine::World::Scope scope(world);
        SharedUIManager::PopUpPanel()->Hide(false, nullptr);
        SharedUIManager::ProgressPanel()->Show(false, nullptr);
    }
    world.FastForward(0.2);
    EXPECT_GT(Read(shoot("progress.png")).colours, 10u);
}

}  // namespace

namespace {

// A premultiplied half-transparent red picture, radially half filled from the top, clockwise:
// the right half shows it blended over black, the left half stays black.
TEST(PopUpRenderTest, PicturesArePremultipliedAndFilledRadially) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    auto renderer = Engine::SdlRenderer::Open({.title = "test", .vsync = false}, error);
    ASSERT_TRUE(renderer) << error;
    Engine::Pixels pixels{64, 64, std::vector<std::uint32_t>(64 * 64, 0x80800000u)};
    auto texture = Engine::Texture::FromPixels(std::move(pixels));
    Engine::DrawStyle style;
    style.fill = Engine::FillMethod::Radial360;
    style.fillOrigin = 2;
    style.fillAmount = 0.5f;
    renderer->BeginFrame(Engine::Color{0, 0, 0, 255});
    renderer->DrawImage(texture.get(), {440, 160, 400, 400}, style);
    style.fillAmount = 0.3f;  // from the top to a little past three o'clock
    renderer->DrawImage(texture.get(), {900, 160, 300, 300}, style);
    const auto dir = std::filesystem::temp_directory_path() / "tavrin-popup-render";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "radial.png").string();
    ASSERT_EQ(renderer->SaveScreenshot(path), "");
    renderer->EndFrame();

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    auto red = [&](float x, float y) {
        const int px = static_cast<int>(x * rgba->w / 1280), py = static_cast<int>(y * rgba->h / 720);
        return static_cast<Uint8*>(rgba->pixels)[py * rgba->pitch + px * 4];
    };
    EXPECT_NEAR(red(740, 360), 128, 6) << "filled: straight red at half alpha over black";
    EXPECT_EQ(red(540, 360), 0) << "not filled";
    EXPECT_EQ(red(300, 360), 0) << "outside the picture";
    EXPECT_NEAR(red(1120, 230), 128, 6) << "the upper right corner is within 30 per cent";
    EXPECT_NEAR(red(1180, 330), 128, 6) << "just below three o'clock";
    EXPECT_EQ(red(1120, 420), 0) << "the lower right corner is not";
    EXPECT_EQ(red(980, 230), 0) << "nor the upper left";
    SDL_FreeSurface(rgba);
}

}  // namespace

namespace {

TEST(PopUpRenderTest, TinyAndHugeWindowsDrawThePopUp) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const auto dir = std::filesystem::temp_directory_path() / "tavrin-popup-render";
    std::filesystem::create_directories(dir);
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1, 1}, Size{64, 36}, Size{300, 1000}, Size{3840, 2160}}) {
        std::string error;
        auto renderer = Engine::SdlRenderer::Open(
            {.title = "test", .width = size.w, .height = size.h, .vsync = false}, error);
        ASSERT_TRUE(renderer) << error;
        Engine::World world{{.seed = 1, .quietLog = true}};
        BuildSharedUI(world);
        {
            Engine::World::Scope scope(world);
            SharedUIManager::PopUpPanel()->ShowAsConfirm("Leave?", "Sure?", nullptr);
        }
        world.FastForward(0.5);
        renderer->BeginFrame(Engine::Color{20, 90, 50, 255});
        world.Render(*renderer);
        const std::string path = (dir / ("size-" + std::to_string(size.w) + ".png")).string();
        EXPECT_EQ(renderer->SaveScreenshot(path), "") << size.w << "x" << size.h;
        renderer->EndFrame();
        if (size.w >= 300) {
            EXPECT_GT(Read(path).colours, 20u) << size.w << "x" << size.h;
        }
    }
}

}  // namespace
