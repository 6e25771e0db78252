/*
 * Checks layout, pointer and keyboard input, alpha, animation and text fitting of the UI
 * components, each test in a World of its own. The control tests post input to the world, tick a
 * frame so that the components act on it, then compare component state with what the listeners
 * recorded. Posting and ticking are separate steps, which lets one test put a press and a release
 * into the same frame. The text tests tick no frame: they call Layout and FittedSize directly with
 * a HeadlessRenderer, and their expected lines follow from its width per letter.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/toggle.h"
#include "platform/engine/world.h"

namespace {

using namespace Engine;

// Gives each test a fresh world plus shorthand for building elements and posting input. The
// listeners capture locals of the test body by reference and the world outlives those locals, so a
// listener that could still fire during teardown has to be removed before its test ends.
class UiControlsTest : public ::testing::Test {
  protected:
    World world{{.seed = 1, .quietLog = true}};
    // Declared after the world it refers to, so that it is built later and destroyed earlier.
    World::Scope scope{world};

    // Anchors the element at its parent's top-left corner. The three-argument Place uses the
    // anchor as the pivot too, so position is the element's own top-left corner: {100, 100} with
    // size {200, 60} on a root covers 100..300 x 100..160.
    GameObject* Element(const std::string& name, GameObject* parent, Vec2 position, Vec2 size) {
        GameObject* o = world.CreateObject(name, parent);
        o->AddComponent<RectTransform>()->Place({0, 0}, position, size);
        return o;
    }
    // At the default position the button covers 100..300 x 100..160, which is why the tests use
    // (150, 120) as a point inside and (500, 500) as one outside. The counter is captured by
    // reference and must outlive the last click.
    Button* MakeButton(int& clicks, Vec2 position = {100, 100}, GameObject* parent = nullptr) {
        GameObject* o = Element("Button", parent, position, {200, 60});
        // The image is the surface that catches the pointer, besides being the button's target
        // graphic.
        auto* image = o->AddComponent<Image>();
        auto* button = o->AddComponent<Button>();
        button->SetTargetGraphic(image);
        button->onClick.AddListener([&clicks] { ++clicks; });
        return button;
    }
    // Posted input takes effect in this tick, so a test that calls GetInput() directly has to call
    // Frame() before it checks the result.
    void Frame() { world.Tick(1.0 / 60); }
    void Move(float x, float y) {
        world.GetInput().MovePointer(x, y);
        Frame();
    }
    void Press(float x, float y) {
        world.GetInput().PressPointer(x, y);
        Frame();
    }
    void Release(float x, float y) {
        world.GetInput().ReleasePointer(x, y);
        Frame();
    }
    // The press and the release fall in two separate frames, so the control is seen as pressed in
    // between.
    void Click(float x, float y) {
        Press(x, y);
        Release(x, y);
    }
};

TEST(RectTransformTest, AnchorsPivotAndScaleFollowTheParent) {
    World world{{.quietLog = true}};
    World::Scope scope{world};
    GameObject* parent = world.CreateObject("parent");
    auto* p = parent->AddComponent<RectTransform>();
    p->Place({0.5f, 0.5f}, {0, 0}, {400, 200});  // centred: 440..840 x 260..460
    GameObject* child = world.CreateObject("child", parent);
    auto* c = child->AddComponent<RectTransform>();
    // The four-argument Place sets the pivot apart from the anchor. With both at {1, 1} the
    // child's bottom-right corner sits 10 in from (840, 460), at (830, 450), and its size then
    // puts the top-left corner at (730, 400).
    c->Place({1, 1}, {1, 1}, {-10, -10}, {100, 50});  // bottom-right corner, 10 in
    Rect r = c->WorldRect();
    EXPECT_FLOAT_EQ(r.x, 840 - 10 - 100);
    EXPECT_FLOAT_EQ(r.y, 460 - 10 - 50);

    // Stretching replaces the fixed size with margins to the parent's edges: x is 440 + 20 = 460,
    // the width 400 - 20 - 20 = 360 and the height 200 - 10 - 10 = 180.
    c->Stretch(20, 10, 20, 10);
    r = c->WorldRect();
    EXPECT_FLOAT_EQ(r.x, 460);
    EXPECT_FLOAT_EQ(r.w, 360);
    EXPECT_FLOAT_EQ(r.h, 180);

    // The parent shrinks to 200 wide, 540..740, and the margins shrink with it: the child starts
    // at 540 + 20 * 0.5 = 550 and is 360 * 0.5 = 180 wide.
    p->localScale = {0.5f, 0.5f};  // around the parent's pivot, the canvas centre
    r = c->WorldRect();
    EXPECT_FLOAT_EQ(r.x, 640 - 90);
    EXPECT_FLOAT_EQ(r.w, 180);

    // The parent is still at half scale here, so the setter has to undo that scale for the
    // position to read back unchanged. The round trip is compared with a tolerance because of
    // float rounding.
    c->SetWorldPosition({100, 100});
    const Vec2 at = c->WorldPosition();
    EXPECT_NEAR(at.x, 100, 1e-3);
    EXPECT_NEAR(at.y, 100, 1e-3);
}

// A click needs both halves inside the button. The count is checked after the press, after the
// release and again two idle frames later, to show that it is the release that counts and that it
// counts once.
TEST_F(UiControlsTest, AButtonClicksOncePerPressAndReleaseInsideIt) {
    int clicks = 0;
    Button* button = MakeButton(clicks);
    Move(150, 120);
    EXPECT_EQ(button->CurrentState(), Selectable::State::Highlighted);
    Press(150, 120);
    EXPECT_EQ(button->CurrentState(), Selectable::State::Pressed);
    EXPECT_EQ(clicks, 0) << "a press alone is no click";
    Release(160, 125);
    EXPECT_EQ(clicks, 1);
    Frame();
    Frame();
    EXPECT_EQ(clicks, 1) << "one release, one click";

    struct Case {
        const char* what;
        Vec2 press, release;
    };
    const Case cases[] = {
        {"released outside", {150, 120}, {500, 500}},
        {"pressed outside, released inside", {500, 500}, {150, 120}},
    };
    // Each case has only one half inside the button, so the count has to stay at the 1 reached
    // above.
    for (const auto& c : cases) {
        Press(c.press.x, c.press.y);
        Release(c.release.x, c.release.y);
        EXPECT_EQ(clicks, 1) << c.what;
    }

    // A press and a release within one frame still count once.
    world.GetInput().PressPointer(150, 120);
    // Both events are posted before the single tick, so this press must not be lost although no
    // frame ever saw the pointer held down.
    world.GetInput().ReleasePointer(150, 120);
    Frame();
    EXPECT_EQ(clicks, 2);
}

// Puts one obstacle at a time before the button and takes it away again before the next, so each
// check has a single cause. The count is cumulative: it stays at 0 until the cover lets the
// pointer through, then at 1 while the button is inactive, and reaches 2 at the end.
TEST_F(UiControlsTest, DisabledCoveredOrGroupBlockedButtonsGiveNoClick) {
    int clicks = 0;
    Button* button = MakeButton(clicks);
    button->interactable = false;
    Click(150, 120);
    EXPECT_EQ(clicks, 0) << "not interactable";
    EXPECT_EQ(button->CurrentState(), Selectable::State::Disabled);
    button->interactable = true;

    auto* group = button->GetGameObject().AddComponent<CanvasGroup>();
    group->interactable = false;
    Click(150, 120);
    EXPECT_EQ(clicks, 0) << "a group switched off input";
    group->interactable = true;

    // A root created after the button is drawn over it, and this one fills the whole 1280 x 720
    // canvas.
    GameObject* cover = Element("cover", nullptr, {0, 0}, {1280, 720});
    cover->AddComponent<Image>();
    Click(150, 120);
    EXPECT_EQ(clicks, 0) << "an image drawn on top catches the pointer";
    cover->GetComponent<Image>()->raycastTarget = false;
    Click(150, 120);
    EXPECT_EQ(clicks, 1) << "a picture that lets the pointer through";

    button->GetGameObject().SetActive(false);
    Click(150, 120);
    EXPECT_EQ(clicks, 1) << "inactive";

    // Sorting order puts a later root beneath an earlier one.
    button->GetGameObject().SetActive(true);
    cover->GetComponent<Image>()->raycastTarget = true;
    // The cover catches the pointer again, so it is the higher sorting order alone that brings the
    // button back on top of it.
    button->GetGameObject().SetSortingOrder(10);
    Click(150, 120);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiControlsTest, AButtonDisabledBetweenPressAndReleaseDoesNotClick) {
    int clicks = 0;
    Button* button = MakeButton(clicks);
    Press(150, 120);
    // Going inactive must make the button forget the press. It is active again by the time of the
    // release, which lands inside it, so a remembered press would count as a click.
    button->GetGameObject().SetActive(false);
    Frame();
    button->GetGameObject().SetActive(true);
    Release(150, 120);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiControlsTest, APressCancelledByLosingTheWindowFocusDoesNotClick) {
    int clicks = 0;
    MakeButton(clicks);
    Press(150, 120);
    // Drops the held press without a release. The release that follows is then an orphan and adds
    // nothing, and the full click after it shows that input still works.
    world.GetInput().CancelAll();
    Frame();
    Release(150, 120);
    Click(150, 120);
    EXPECT_EQ(clicks, 1) << "only the later, whole click counts";
}

TEST_F(UiControlsTest, ToggleFlipsOnClickAndShowsItsCheckMark) {
    GameObject* o = Element("Toggle", nullptr, {100, 100}, {200, 40});
    o->AddComponent<Image>();
    GameObject* check = Element("Check", o, {0, 0}, {20, 20});
    auto* mark = check->AddComponent<Image>();
    auto* toggle = o->AddComponent<Toggle>();
    toggle->graphic = HandleOf<Graphic>(mark);
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    // The mark is read after a frame with the toggle still off, so it has to be hidden without any
    // click having happened.
    Frame();
    EXPECT_FALSE(mark->Enabled());
    Click(120, 110);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(mark->Enabled());
    Click(120, 110);
    EXPECT_FALSE(toggle->IsOn());
    // The second argument turns the notification off: the value changes, but seen keeps just the
    // two entries made by the two clicks.
    toggle->SetIsOn(true, false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// Covers the ways a value can change: by code, by dragging and by a change of the range. The track
// spans x 100..500 and the range is 100 to 500 as well, so a pointer's x on the track equals the
// value it gives.
TEST_F(UiControlsTest, SliderClampsRoundsAndFollowsTheDrag) {
    GameObject* o = Element("Slider", nullptr, {100, 100}, {400, 40});
    o->AddComponent<Image>();
    auto* slider = o->AddComponent<Slider>();
    slider->SetMinValue(100);
    slider->SetMaxValue(500);
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    struct Case {
        float set, expected;
    };
    // Below the range gives the minimum, above it the maximum, and 349.7 stays as it is because
    // whole numbers are not switched on yet.
    for (const auto& c : {Case{50, 100}, Case{349.7f, 349.7f}, Case{900, 500}}) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.expected) << c.set;
    }
    slider->wholeNumbers = true;
    slider->SetValue(349.7f);
    EXPECT_FLOAT_EQ(slider->Value(), 350);

    Press(200, 120);  // a quarter of the way
    // (200 - 100) / 400 = 0.25 of the track, and 100 + 0.25 * (500 - 100) = 200. The press itself
    // sets the value, before any movement.
    EXPECT_FLOAT_EQ(slider->Value(), 200);
    // The drag goes on although the pointer has left the slider's rectangle, and the value stops
    // at the maximum.
    world.GetInput().MovePointer(1000, 120);  // dragged beyond the end
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 500);
    Release(1000, 120);
    world.GetInput().MovePointer(300, 120);
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 500) << "moving without a press does nothing";

    // The last value the listener saw is still the 500 from the drag, although the slider now
    // holds 300.
    slider->SetValueWithoutNotify(300);
    EXPECT_FLOAT_EQ(seen.back(), 500);
    slider->SetMaxValue(250);
    EXPECT_FLOAT_EQ(slider->Value(), 250) << "a lower maximum clamps the value";
}

// Follows one field through several edits. The text carries over from step to step, and ended
// grows by one each time the focus is lost: by Return, by a click elsewhere and by deactivation.
TEST_F(UiControlsTest, InputFieldTakesFocusTextBackspaceEnterAndLosesFocus) {
    GameObject* o = Element("Field", nullptr, {100, 100}, {300, 50});
    o->AddComponent<Image>();
    GameObject* label = Element("Text", o, {0, 0}, {300, 50});
    auto* text = label->AddComponent<Text>();
    auto* field = o->AddComponent<InputField>();
    field->textComponent = HandleOf(text);
    field->characterLimit = 8;
    std::vector<std::string> ended, submitted;
    field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    field->onSubmit.AddListener([&](const std::string& t) { submitted.push_back(t); });

    world.GetInput().AddText("ignored");
    Frame();
    EXPECT_EQ(field->GetText(), "") << "no focus, no typing";

    Click(150, 120);
    EXPECT_TRUE(field->IsFocused());
    world.GetInput().AddText("h\xC3\xA9llo");  // a two-byte letter
    Frame();
    EXPECT_EQ(field->GetText(), "h\xC3\xA9llo");
    // Four presses remove o, l, l and the two-byte letter. Removing bytes instead would leave half
    // of that letter behind the h. The key is released each round so that the next press is a new
    // one.
    for (int i = 0; i < 4; ++i) {
        world.GetInput().PressKey(Key::Backspace);
        Frame();
        world.GetInput().ReleaseKey(Key::Backspace);
    }
    EXPECT_EQ(field->GetText(), "h") << "backspace removes whole characters";
    // One letter is already there, so with a limit of 8 just abcdefg fits and the rest is dropped.
    world.GetInput().AddText("abcdefghijk\t");
    Frame();
    EXPECT_EQ(field->GetText(), "habcdefg") << "the limit holds and control characters are dropped";

    // Only the label changes: it shows one bullet for each of the eight characters, while the
    // submit below still delivers the real text.
    field->contentType = InputField::ContentType::Password;
    Frame();
    EXPECT_EQ(text->text, "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");

    // Return does three things at once: it submits, ends the edit and gives up the focus.
    world.GetInput().PressKey(Key::Return);
    Frame();
    world.GetInput().ReleaseKey(Key::Return);
    EXPECT_EQ(submitted, std::vector<std::string>{"habcdefg"});
    EXPECT_EQ(ended, std::vector<std::string>{"habcdefg"});
    EXPECT_FALSE(field->IsFocused());

    Click(150, 120);
    EXPECT_TRUE(field->IsFocused());
    Click(900, 600);  // somewhere else
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended.size(), 2u);
    world.GetInput().AddText("x");
    Frame();
    EXPECT_EQ(field->GetText(), "habcdefg");

    Click(150, 120);
    // No frame follows: the focus is lost and the third onEndEdit is raised within SetActive
    // itself.
    o->SetActive(false);
    EXPECT_FALSE(field->IsFocused()) << "disabling ends the edit";
    EXPECT_EQ(ended.size(), 3u);
}

// The two fields stand one above the other, at y 100 and y 200, and Tab goes from the first to the
// second and back to the first. Leaving a field this way ends its edit like any other loss of
// focus.
TEST_F(UiControlsTest, TabMovesTheFocusToTheNextFieldAndRoundAgain) {
    std::vector<InputField*> fields;
    for (int i = 0; i < 2; ++i) {
        GameObject* o = Element("Field", nullptr, {100, 100.0f + i * 100}, {300, 50});
        o->AddComponent<Image>();
        fields.push_back(o->AddComponent<InputField>());
    }
    int ended = 0;
    fields[0]->onEndEdit.AddListener([&](const std::string&) { ++ended; });
    Click(150, 120);
    ASSERT_TRUE(fields[0]->IsFocused());
    auto tab = [&] {
        world.GetInput().PressKey(Key::Tab);
        Frame();
        world.GetInput().ReleaseKey(Key::Tab);
    };
    tab();
    EXPECT_TRUE(fields[1]->IsFocused());
    EXPECT_EQ(ended, 1);
    world.GetInput().AddText("x");
    Frame();
    EXPECT_EQ(fields[1]->GetText(), "x");
    EXPECT_EQ(fields[0]->GetText(), "");
    // Leaves the first field focused at the end of the test, with a listener that still refers to
    // a local.
    tab();
    EXPECT_TRUE(fields[0]->IsFocused()) << "round again";
    fields[0]->onEndEdit.RemoveAllListeners();  // `ended` goes before the world does
}

TEST_F(UiControlsTest, CanvasGroupsMultiplyAlpha) {
    GameObject* outer = Element("outer", nullptr, {0, 0}, {100, 100});
    GameObject* inner = Element("inner", outer, {0, 0}, {100, 100});
    auto* image = inner->AddComponent<Image>();
    image->color = Rgba{1, 1, 1, 0.8f};
    // A group on the image's own object counts as well as one on its parent: 0.8 * 0.5 * 0.5 =
    // 0.2.
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    EXPECT_FLOAT_EQ(image->FinalColor().a, 0.2f);
}

TEST_F(UiControlsTest, AnimatorReportsStateAndNormalizedTime) {
    GameObject* o = Element("panel", nullptr, {0, 0}, {100, 100});
    auto* animator = o->AddComponent<Animator>();
    // Starts at a value the animation never gives, so reading 0 after Play proves that the pose
    // function ran.
    float posed = -1;
    animator->AddState("Show", 0.5f, [&](GameObject&, float t) { posed = t; });
    animator->Play("Show");
    EXPECT_EQ(posed, 0) << "the first pose is applied at once";
    const int show = Animator::StringToHash("Show");
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, show);
    // 0.25 s of a state 0.5 s long is half way. The further 0.5 s below bring it to 0.75 / 0.5 =
    // 1.5, while the time handed to the pose function stops at 1.
    world.FastForward(0.25, 0.05);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.02f);
    world.FastForward(0.5, 0.05);
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f) << "time goes on past the end";
    EXPECT_FLOAT_EQ(posed, 1) << "while the last pose stays";
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).shortNameHash, 0) << "only layer 0 plays";
    EXPECT_NE(Animator::StringToHash("Show"), Animator::StringToHash("Hide"));
}

}  // namespace

namespace {

TEST(TextLayoutTest, WrapsAtWordsKeepsLineBreaksAndLongWords) {
    Engine::World world{{.quietLog = true}};
    Engine::World::Scope scope{world};
    Engine::HeadlessRenderer renderer;
    auto* text = world.CreateObject("t")->AddComponent<Engine::Text>();
    text->fontSize = 20;  // about 11.4 pixels a letter without a font
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // At about 11.4 a letter, a width of 100 holds eight letters: "one two" takes about 80, the
    // whole text about 148. A word wider than the line is not split but gets a line to itself and
    // overflows.
    const Case cases[] = {
        {"one two three", 1000, {"one two three"}},
        {"one two three", 100, {"one two", "three"}},
        {"first\nsecond", 1000, {"first", "second"}},
        {"unbreakableword x", 50, {"unbreakableword", "x"}},
        {"", 100, {""}},
    };
    for (const auto& c : cases) {
        text->text = c.text;
        EXPECT_EQ(text->Layout(renderer, c.width), c.lines) << c.text << " in " << c.width;
    }
    text->wrap = false;
    text->text = "one two three";
    EXPECT_EQ(text->Layout(renderer, 10), std::vector<std::string>{"one two three"});
}

}  // namespace

namespace {

// Names on plates: a line that does not fit is cut at a whole character and ends in "…".
TEST(TextLayoutTest, AnEllipsisCutsALineThatDoesNotFit) {
    Engine::World world{{.quietLog = true}};
    Engine::World::Scope scope{world};
    Engine::HeadlessRenderer renderer;
    auto* text = world.CreateObject("t")->AddComponent<Engine::Text>();
    text->fontSize = 20;  // about 11.4 pixels a letter without a font
    text->wrap = false;
    text->ellipsis = true;
    struct Case {
        std::string text;
        float width;
        std::string line;
    };
    // The ellipsis takes its share of the width. Of the 150, "Alexandrina" and the ellipsis use
    // about 12 * 11.4 = 137; of the 100, seven letters and the ellipsis use about 91, and an
    // eighth letter would make it 103. When not even one letter fits, the ellipsis stands alone,
    // though it is wider than the 5 allowed.
    const Case cases[] = {
        {"Ann", 150, "Ann"},
        {"Alexandrina Montgomery-Smith", 150, "Alexandrina\u2026"},
        {std::string(16 * 2, '\0'), 100, ""},  // filled below: sixteen two-byte letters
        {"Bo", 5, "\u2026"},
    };
    // Taken by value because the marked case is filled in inside the loop. Its letters have two
    // bytes each, so the expected cut after seven letters is at byte 14, and a cut by bytes could
    // split one.
    for (Case c : cases) {
        if (c.text[0] == '\0') {
            c.text.clear();
            for (int i = 0; i < 16; ++i)
                c.text += "\xC3\x85";
            c.line = c.text.substr(0, 7 * 2) + "\u2026";
        }
        text->text = c.text;
        const auto& lines = text->Layout(renderer, c.width);
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0], c.line) << c.text << " in " << c.width;
    }
    // The ellipsis is still switched on but has no effect with wrapping: the second word, about
    // 182 wide, stays whole on its line.
    text->wrap = true;
    text->text = "Alexandrina Montgomery-Smith";
    EXPECT_EQ(text->Layout(renderer, 150), (std::vector<std::string>{"Alexandrina", "Montgomery-Smith"}))
        << "wrapped text is never cut";
}

// FittedSize takes the width and height to fit into and returns a size between minFontSize and
// fontSize.
TEST(TextLayoutTest, BestFitShrinksALongTextToItsHeightButNotBelowTheMinimum) {
    Engine::World world{{.quietLog = true}};
    Engine::World::Scope scope{world};
    Engine::HeadlessRenderer renderer;
    auto* text = world.CreateObject("t")->AddComponent<Engine::Text>();
    text->fontSize = 24;
    text->text = "short";
    EXPECT_EQ(text->FittedSize(renderer, 300, 60), 24) << "no minimum: never shrinks";
    text->minFontSize = 12;
    EXPECT_EQ(text->FittedSize(renderer, 300, 60), 24) << "fits as it is";
    text->text = std::string(60, 'a') + " " + std::string(60, 'b') + " " + std::string(60, 'c');
    const float fitted = text->FittedSize(renderer, 300, 60);
    EXPECT_LT(fitted, 24);
    EXPECT_GE(fitted, 12);
    std::string huge;
    // A thousand characters need far more than 60 in height at a width of 300, even at size 12, so
    // the search has to stop at the minimum.
    for (int i = 0; i < 200; ++i)
        huge += "word ";
    text->text = huge;
    EXPECT_EQ(text->FittedSize(renderer, 300, 60), 12) << "the minimum holds, the text overflows";
}

// A name on a plate shrinks to fit before it is cut.
TEST(TextLayoutTest, ALineKeptWholeShrinksToItsWidthThenIsCut) {
    Engine::World world{{.quietLog = true}};
    Engine::World::Scope scope{world};
    Engine::HeadlessRenderer renderer;
    auto* text = world.CreateObject("t")->AddComponent<Engine::Text>();
    text->fontSize = 28;
    text->minFontSize = 18;
    text->wrap = false;
    text->ellipsis = true;
    text->text = "Bartholomew Fetherstone";
    // Measured at size 22, so 22 is known to fit. The fitted size may be larger than that but must
    // not go back to 28, nor give a line wider than this.
    const float width = renderer.MeasureText(text->text, 22, false).x;
    const float fitted = text->FittedSize(renderer, width, 44);
    EXPECT_LT(fitted, 28);
    EXPECT_GE(fitted, 22);
    EXPECT_EQ(text->Layout(renderer, width).size(), 1u);
    EXPECT_LE(renderer.MeasureText(text->text, fitted, false).x, width);

    // The text grows from 23 to 40 characters. At 18 the width holds about 23 * 22 / 18 = 28 of
    // them, so shrinking alone is not enough and the ellipsis has to do the rest.
    text->text += " of Lower Wickham";
    EXPECT_EQ(text->FittedSize(renderer, width, 44), 18) << "too long even at the minimum";
    text->fontSize = 18;  // as drawn: cut at the minimum size
    EXPECT_NE(text->Layout(renderer, width)[0].find("\u2026"), std::string::npos);
}

}  // namespace
