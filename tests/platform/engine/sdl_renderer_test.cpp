/*
 * Paints frames through the SDL renderer and checks what it reports and the pictures it saves. A
 * frame runs as BeginFrame, the draw calls, SaveScreenshot where a picture is wanted, then
 * EndFrame; FrameChanged and PaintedShare are asked after that and speak of the frame just ended.
 * The renderer remembers earlier frames, so the order of frames within a test decides what is
 * expected. Pictures travel through PNG files in a directory of this process, are decoded to ARGB
 * and compared channel by channel, or are compared as raw file bytes. The last tests cover event
 * polling and timed waits.
 */
#include "platform/engine/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/texture.h"

namespace {

using Engine::Color;
using Engine::Rect;
using Engine::SdlRenderer;

class SdlRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment. It comes before Open
        // because SDL reads the variable when its video part starts.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        std::string error;
        renderer = SdlRenderer::Open({.title = "test", .vsync = false}, error);
        // A fatal failure here makes gtest skip the test body, so the tests use the renderer
        // without checking it again.
        ASSERT_TRUE(renderer) << error;
    }

    // One frame: a panel, a ring, a picture and a line of text, moved by `shift`.
    bool Frame(float shift, const std::string& text = "Stake", const Engine::Texture* picture = nullptr) {
        renderer->BeginFrame(Color{10, 40, 24, 255});
        renderer->FillRoundedRect(Rect{100 + shift, 100, 200, 80}, 12, Color{200, 0, 0, 255},
                                  Color{100, 0, 0, 255}, 0);
        renderer->DrawRing({600, 300}, 40, 6, Color{90, 220, 100, 255}, 0.75f, true, 0);
        // With no picture the rectangle is filled with the style's tint, so passing a texture
        // later changes what this call draws.
        renderer->DrawImage(picture, Rect{400, 400, 64, 64}, {});
        renderer->DrawText(text, 100, 300, 24, Color{255, 255, 255, 255}, Engine::TextAlign::Left, false);
        renderer->EndFrame();
        return renderer->FrameChanged();
    }

    // Held by pointer so that a test can drop it and open a new one that has no earlier frame to
    // build on.
    std::unique_ptr<SdlRenderer> renderer;
    Engine::Input input;
};

// A directory of this process alone: the same test may run at once in another build tree, and a
// shared one lets its clean-up delete this run's screenshots before they are read.
std::filesystem::path ScratchDir(const std::string& name) {
    // For the name "shots" in process 4711 this is "shots-4711" under the system's temporary
    // directory. The caller removes it when done.
    auto dir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A file that cannot be opened gives an empty string, so two missing files would compare equal;
// the caller checks that one of them is not empty first.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each expectation compares with the frame drawn just before it, so the lines cannot be reordered
// or run alone.
TEST_F(SdlRendererTest, OnlyAFrameThatDrawsSomethingElseIsShown) {
    EXPECT_TRUE(Frame(0)) << "the first frame";
    EXPECT_FALSE(Frame(0)) << "the same drawing again";
    EXPECT_TRUE(Frame(0.5f)) << "a panel moved by half a pixel";
    EXPECT_FALSE(Frame(0.5f));
    EXPECT_TRUE(Frame(0.5f, "Stakes")) << "another text";
    const auto a = Engine::Texture::FromPixels({1, 1, {0xff00ff00u}});
    // Same size and same pixel as the first texture but another object: the renderer goes by which
    // texture is drawn, not by what it holds.
    const auto b = Engine::Texture::FromPixels({1, 1, {0xff00ff00u}});
    EXPECT_TRUE(Frame(0.5f, "Stakes", a.get())) << "a picture in place of a plain tint";
    EXPECT_FALSE(Frame(0.5f, "Stakes", a.get()));
    EXPECT_TRUE(Frame(0.5f, "Stakes", b.get())) << "another picture with the same pixels";
}

TEST_F(SdlRendererTest, AScreenshotOfAFrameNotShownAgainIsStillThePicture) {
    const auto dir = ScratchDir("tavrin-sdl-renderer-test");
    // The first frame paints its shapes straight, the later ones copy them: compare those.
    for (const char* name : {"first.png", "second.png", "third.png"}) {
        renderer->BeginFrame(Color{10, 40, 24, 255});
        renderer->FillRoundedRect(Rect{100, 100, 200, 80}, 12, Color{200, 0, 0, 255}, Color{100, 0, 0, 255},
                                  4);
        renderer->DrawText("Stake", 100, 300, 24, Color{255, 255, 255, 255}, Engine::TextAlign::Left, true);
        // Taken before EndFrame, while the frame is still open. All three rounds draw the same
        // things, so the last two are not shown again, yet their files must hold the full picture.
        ASSERT_EQ(renderer->SaveScreenshot((dir / name).string()), "");
        renderer->EndFrame();
    }
    EXPECT_FALSE(renderer->FrameChanged());
    // Equal pictures written by the same encoder give equal bytes, so the files need no decoding
    // here.
    const std::string second = ReadFile(dir / "second.png");
    EXPECT_FALSE(second.empty());
    EXPECT_EQ(second, ReadFile(dir / "third.png"));
    std::filesystem::remove_all(dir);
}

// The first frame paints the shapes straight; from the second they are copied from textures
// painted once. Both must give the same pixels, translucent edges and gradients included (the
// textures' colours must not come out multiplied by their coverage twice).
TEST_F(SdlRendererTest, ShapesCopiedFromTheirTexturesLookAsPaintedStraight) {
    const auto dir = ScratchDir("tavrin-sdl-shape-test");
    std::vector<std::vector<Uint32>> frames;
    for (int frame = 0; frame < 3; ++frame) {
        renderer->BeginFrame(Color{10, 40, 24, 255});
        // The fractional corners and the alphas of 140 and 230 give blended edges and a
        // translucent gradient, where a colour multiplied by its coverage twice would show most.
        renderer->FillRoundedRect(Rect{100.3f, 100.6f, 200, 80}, 12, Color{200, 160, 60, 140},
                                  Color{40, 20, 90, 230}, 0);
        renderer->FillRoundedRect(Rect{400.5f, 120, 160, 60}, 20, Color{0, 0, 0, 120}, Color{0, 0, 0, 120},
                                  10);
        renderer->DrawRing({700, 300}, 40, 6, Color{90, 220, 100, 200}, 1, true, 0);
        renderer->DrawImage(nullptr, Rect{100, 300.4f, 300, 1.5f}, {.tint = Color{255, 214, 102, 90}});
        // A text that differs each frame makes the frame painted again.
        renderer->DrawText(std::to_string(frame), 10, 10, 12, Color{255, 255, 255, 255},
                           Engine::TextAlign::Left, false);
        // One file serves all rounds: it is loaded into memory below before the next round
        // overwrites it.
        const std::string path = (dir / "shot.png").string();
        ASSERT_EQ(renderer->SaveScreenshot(path), "");
        renderer->EndFrame();
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_TRUE(loaded);
        // The conversion fixes the layout at four bytes a pixel whatever the PNG was stored as,
        // which the step of x * 4 below relies on. Rows are found by the pitch because a surface
        // may pad them.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        std::vector<Uint32> pixels;
        // The counter is drawn at y 10 with size 12 and differs on purpose, so the rows down to 39
        // are left out of the comparison.
        for (int y = 40; y < argb->h; ++y)  // below the text
            for (int x = 0; x < argb->w; ++x)
                pixels.push_back(
                    *reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch + x * 4));
        SDL_FreeSurface(argb);
        frames.push_back(std::move(pixels));
    }
    std::filesystem::remove_all(dir);
    int worst = 0;
    std::size_t differing = 0;
    // Frame 0 was painted straight and frame 2 is made of copies, so these two are compared; frame
    // 1 only lies between them.
    for (std::size_t i = 0; i < frames[0].size(); ++i) {
        int most = 0;
        // In ARGB8888 these shifts pick blue, green and red; alpha at shift 24 is not compared.
        // For 0xffc8a03c against 0xffc8a23c the differences are 0, 2 and 0, so the pixel counts as
        // 2.
        for (int shift : {0, 8, 16})
            most = std::max(most, std::abs(static_cast<int>((frames[0][i] >> shift) & 0xff) -
                                           static_cast<int>((frames[2][i] >> shift) & 0xff)));
        worst = std::max(worst, most);
        // Counts pixels that differ at all, even within the tolerance; it serves the failure
        // message and does not decide the result.
        differing += most > 0 ? 1 : 0;
    }
    EXPECT_LE(worst, 4) << differing << " pixels differ";
}

// Frame i of a table-like scene where a timer ring drains, a card turns as it flies and a count
// goes down, over shadows, a picture and a clipped text that stay.
void DrawScene(SdlRenderer& renderer, int i, const Engine::Texture& picture) {
    // The frame is left open at the end of this function, so the caller can take a screenshot
    // before it calls EndFrame.
    renderer.BeginFrame(Color{10, 40, 24, 255});
    renderer.FillRoundedRect(Rect{80, 80, 400, 300}, 16, Color{30, 30, 40, 220}, Color{5, 5, 8, 230}, 0);
    renderer.FillRoundedRect(Rect{560, 240, 120, 120}, 60, Color{0, 0, 0, 110}, Color{0, 0, 0, 110}, 10);
    renderer.DrawRing({620, 300}, 50, 7, Color{0, 0, 0, 140}, 1, true, 0);
    // Each step takes a hundredth off the ring: at i = 12 it is 0.88 full. What it gives up must
    // be repaired from the shadow ring and the panel beneath.
    renderer.DrawRing({620, 300}, 50, 6, Color{90, 220, 100, 255}, 1 - i * 0.01f, false, 0);
    renderer.DrawRing({300, 560}, 40, 6, Color{230, 120, 60, 255}, 0.3f + i * 0.013f, true, 90);
    renderer.DrawImage(&picture, Rect{590, 270, 60, 60}, {});
    renderer.DrawImage(&picture, Rect{670, 200, 90, 120}, {});  // scaled, half in the ring's area
    Engine::DrawStyle turned;
    turned.rotation = static_cast<float>(i * 7);
    // The card moves by fractions of a pixel while it turns: at i = 12 it is at (275.6, 175.2)
    // with a rotation of 84, so both its old and its new slanted outline need repainting.
    renderer.DrawImage(&picture, Rect{200 + i * 6.3f, 150 + i * 2.1f, 50, 70}, turned);
    // The text is longer than these 150 units and is cut at the edge. The clip has to be popped
    // before the count below, which lies outside it.
    renderer.PushClip(Rect{100, 400, 150, 40});
    renderer.DrawText("A name too long for its plate", 100, 405, 20, Color{240, 230, 200, 255},
                      Engine::TextAlign::Left, true);
    renderer.PopClip();
    // The count goes from "10" at i = 10 to "9" at i = 11, so a narrower text must also clear what
    // the wider one covered.
    renderer.DrawText(std::to_string(20 - i), 620, 370, 22, Color{255, 214, 102, 255},
                      Engine::TextAlign::Center, true);
}

// Returns the picture row by row, so pixel (x, y) is at y * width + x. A file that cannot be
// loaded gives an empty list, which the caller tests for.
std::vector<Uint32> Pixels(const std::string& path) {
    std::vector<Uint32> pixels;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return pixels;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            pixels.push_back(
                *reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch + x * 4));
    SDL_FreeSurface(argb);
    return pixels;
}

// A frame painted only where it changed must look as if painted whole; a call that reached
// outside what was repainted, or a repainted area missing part of a change, leaves traces.
TEST_F(SdlRendererTest, AFramePaintedOnlyWhereItChangedLooksPaintedWhole) {
    const auto dir = ScratchDir("tavrin-sdl-damage-test");
    std::vector<Uint32> card(24 * 32);
    // Makes a card 24 wide and 32 high with two columns at the left and two rows at the top in
    // opaque white, the rest translucent. Index 49 is column 1 and so white; index 50 is column 2
    // of row 2 and so part of the body. The uneven border shows a wrong turn or offset.
    for (std::size_t i = 0; i < card.size(); ++i)
        card[i] = i % 24 < 2 || i / 24 < 2 ? 0xffffffffu : 0xc0a02030u;
    const auto picture = Engine::Texture::FromPixels({24, 32, card});
    constexpr int LAST = 12;
    for (int i = 0; i <= LAST; ++i) {
        DrawScene(*renderer, i, *picture);
        // The picture is taken after twelve updates on top of the first frame, so a trace left by
        // an earlier one would still be in it.
        if (i == LAST) {
            ASSERT_EQ(renderer->SaveScreenshot((dir / "partial.png").string()), "");
        }
        renderer->EndFrame();
    }
    // Proves that the partial way was really taken; without this the comparison could be of two
    // whole paintings and pass for nothing.
    EXPECT_LT(renderer->PaintedShare(), 0.2f) << "the last frame was painted in part";
    // Dropped before the new one is opened, since a plain assignment would run Open while the old
    // renderer is still alive.
    renderer.reset();
    std::string error;
    renderer = SdlRenderer::Open({.title = "test", .vsync = false}, error);
    ASSERT_TRUE(renderer) << error;
    DrawScene(*renderer, LAST, *picture);
    ASSERT_EQ(renderer->SaveScreenshot((dir / "whole.png").string()), "");
    renderer->EndFrame();
    // A new renderer has no earlier frame to keep, so its first one is painted whole and can serve
    // as the reference.
    EXPECT_EQ(renderer->PaintedShare(), 1);
    const auto partial = Pixels((dir / "partial.png").string()), whole = Pixels((dir / "whole.png").string());
    std::filesystem::remove_all(dir);
    ASSERT_EQ(partial.size(), whole.size());
    ASSERT_FALSE(whole.empty());
    int worst = 0;
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        int most = 0;
        for (int shift : {0, 8, 16})
            most = std::max(most, std::abs(static_cast<int>((partial[i] >> shift) & 0xff) -
                                           static_cast<int>((whole[i] >> shift) & 0xff)));
        // The count goes up for each pixel beyond the tolerance, and the test of its old value is
        // true just once, so `first` keeps the earliest such pixel.
        if (most > 4 && differing++ == 0)
            first = i;
        worst = std::max(worst, most);
    }
    // Shapes painted once and copied later may round a channel by a few steps (see above).
    EXPECT_LE(worst, 4) << differing << " pixels differ, the first at x " << first % 1280 << ", y "
                        << first / 1280;
}

TEST_F(SdlRendererTest, AWindowEventShowsTheNextFrameEvenIfUnchanged) {
    Frame(0);
    ASSERT_FALSE(Frame(0));
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&event);
    EXPECT_TRUE(renderer->PollEvents(input));
    EXPECT_TRUE(renderer->HadEvents());
    EXPECT_TRUE(Frame(0));
    // The second poll finds no event and clears the flag, so HadEvents speaks of the latest poll
    // and the forced showing lasts for one frame.
    EXPECT_TRUE(renderer->PollEvents(input));
    EXPECT_FALSE(renderer->HadEvents());
    EXPECT_FALSE(Frame(0));
}

TEST_F(SdlRendererTest, AWaitEndsOnAWakeFromAnotherThreadOrAtItsTime) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    // The wake comes about 20 ms into a wait of up to 5 seconds, so ending within 2 seconds shows
    // that the wake and not the timeout ended it.
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        renderer->Wake();
    });
    renderer->WaitForEvent(5);
    waker.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << "woken";

    start = Clock::now();
    renderer->WaitForEvent(0.05);
    const auto waited = Clock::now() - start;
    // The wait is 50 ms; the bound leaves 5 ms for the coarseness of timers, and the upper one
    // leaves room for a busy machine.
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    EXPECT_LT(waited, std::chrono::seconds(2));
}

}  // namespace
