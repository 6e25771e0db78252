/*
 * Drives a text field from raw SDL events through to drawn pixels. Events are pushed into SDL's
 * queue and have no effect until Frame polls them into the world's input, ticks the world and
 * draws it. The test then reads the field's state, or the colour of a point taken from a
 * screenshot. Positions in the text come from the renderer's own measuring, so the checks follow
 * the real font.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/clipboard.h"
#include "platform/engine/game_object.h"
#include "platform/engine/sdl_clipboard.h"
#include "platform/engine/sdl_renderer.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"

namespace {

using namespace Engine;

// A field drawn by the SDL renderer under the dummy video driver, fed SDL's own events.
class InputFieldRenderTest : public ::testing::Test {
  protected:
    // TEXT_X is the field's left edge at 200 plus the label's inset of 16.
    static constexpr float TEXT_X = 216, FONT = 21;
    static constexpr Color CARET{250, 210, 120, 255};

    void SetUp() override {
        // The last argument keeps a driver already chosen in the environment. This has to come
        // before the renderer opens, since SDL reads the variable when its video starts.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        std::string error;
        renderer = SdlRenderer::Open({.title = "test", .vsync = false}, error);
        ASSERT_TRUE(renderer) << error;
        world.SetService<Clipboard>(std::make_shared<SdlClipboard>());
        GameObject* o = world.CreateObject("Field");
        o->AddComponent<RectTransform>()->Place({0, 0}, {200, 300}, {400, 56});
        o->AddComponent<Image>()->color = Rgba{0.035f, 0.075f, 0.062f, 1};
        GameObject* label = world.CreateObject("Text", o);
        label->AddComponent<RectTransform>()->Place({0, 0}, {16, 0}, {368, 56});
        text = label->AddComponent<Text>();
        text->fontSize = FONT;
        field = o->AddComponent<InputField>();
        field->textComponent = HandleOf(text);
        // Rgba takes parts from 0 to 1 where Color holds bytes. Full alpha lets the caret's pixel
        // match CARET exactly.
        field->caretColor = Rgba{CARET.r / 255.0f, CARET.g / 255.0f, CARET.b / 255.0f, 1};
        field->selectionColor = Rgba{0, 0, 1, 1};
        // One tick up front lets the components run their Start before a test uses the field.
        Frame();
    }
    void TearDown() override {
        // SDL's clipboard needs its video running, so the service is removed before the renderer
        // goes.
        world.SetService<Clipboard>(nullptr);
        renderer.reset();
    }
    void Frame() {
        renderer->PollEvents(world.GetInput());
        world.Tick(1.0 / 60);
        renderer->BeginFrame(Color{0, 0, 0, 255});
        world.Render(*renderer);
        renderer->EndFrame();
    }
    // Only the key code is filled in. The event's modifier bits stay zero, so Shift or Ctrl counts
    // only through its own key events.
    void Key(SDL_Keycode code, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = code;
        SDL_PushEvent(&event);
    }
    // The modifier goes down first and comes up last, so the other key is pressed while it is
    // held. The releases get a frame of their own, which leaves both keys up for the next chord.
    void Chord(SDL_Keycode modifier, SDL_Keycode code) {
        Key(modifier, true);
        Key(code, true);
        Frame();
        Key(code, false);
        Key(modifier, false);
        Frame();
    }
    void Press(float x) {
        // Button down and button up are seen in separate frames. The height of 328 is the middle
        // of the field, 300 plus half of 56.
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<int>(x);
            event.button.y = 328;
            SDL_PushEvent(&event);
            Frame();
        }
    }
    // The colour at a point of the frame last drawn.
    Color PixelAt(int x, int y) {
        // The process id keeps test processes that run side by side from sharing a file.
        const auto path = std::filesystem::temp_directory_path() /
                          ("tavrin-input-field-" + std::to_string(getpid()) + ".png");
        EXPECT_EQ(renderer->SaveScreenshot(path.string()), "");
        SDL_Surface* loaded = IMG_Load(path.string().c_str());
        std::filesystem::remove(path);
        if (!loaded)
            return {};
        // RGBA32 means the bytes lie in the order red, green, blue, alpha on any machine, which
        // the indexing below relies on.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        // Rows are stepped by pitch, as a surface may pad them beyond four bytes a pixel.
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        const Color c{p[0], p[1], p[2], p[3]};
        SDL_FreeSurface(surface);
        return c;
    }

    World world{{.seed = 1, .quietLog = true}};
    // Declared after the world, so it is destroyed before the world it refers to.
    World::Scope scope{world};
    std::unique_ptr<SdlRenderer> renderer;
    InputField* field = nullptr;
    Text* text = nullptr;
};

TEST_F(InputFieldRenderTest, APressPutsTheCaretAtTheDrawnLetterAndTheSelectionShowsBehindIt) {
    field->SetText("Wide Mmm iii wide");
    Frame();
    // Between "Wide Mmm " and "iii" as the font draws them: proportional letters, far from
    // where a fixed width would put them.
    const float at = TEXT_X + renderer->MeasureText("Wide Mmm ", FONT, false).x;
    // Two pixels past the boundary still lies in the near part of the first i, so the caret goes
    // to 9, the number of characters before it.
    Press(at + 2);
    ASSERT_TRUE(field->IsFocused());
    EXPECT_EQ(field->CaretPosition(), 9);
    Frame();
    const Color caret = PixelAt(static_cast<int>(at), 328);
    EXPECT_EQ(caret, CARET) << "the caret is drawn where it is";

    Chord(SDLK_LSHIFT, SDLK_END);
    EXPECT_EQ(field->SelectedText(), "iii wide") << "Shift and End through SDL's events";
    Chord(SDLK_RCTRL, SDLK_c);
    // Home drops the selection and puts the caret at 0, so the paste below goes in front of the
    // text instead of replacing the copied part.
    Chord(SDLK_LCTRL, SDLK_HOME);  // Ctrl does not change Home
    Chord(SDLK_LCTRL, SDLK_v);
    EXPECT_EQ(field->GetText(), "iii wideWide Mmm iii wide") << "through the SDL clipboard";
    EXPECT_EQ(Clipboard::Of(world).GetText(), "iii wide");

    field->SetText("a      b");
    field->SelectAll();
    Frame();
    // Three of the six spaces are measured, so the point lies mid-gap with no letter over it.
    const float space = TEXT_X + renderer->MeasureText("a   ", FONT, false).x;
    const Color highlight = PixelAt(static_cast<int>(space), 328);
    EXPECT_EQ(highlight.b, 255) << "the selection fills the spaces";
    EXPECT_LT(highlight.r, 20);
}

}  // namespace
