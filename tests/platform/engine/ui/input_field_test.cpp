/*
 * Drives a text input field with made-up keys, typed text and pointer presses, and checks its
 * text, caret, selection, clipboard and scrolling. The fixture builds the field with its label and
 * focuses it; Do and Press queue input and run frames, in which Tick lets the field act and Render
 * draws it. Positions count characters, not bytes. As letters are equally wide in the headless
 * renderer, a caret position can be turned into a pointer x by plain multiplication. Input queued
 * before one frame is handled together, in the order it came.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/clipboard.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"

namespace {

using namespace Engine;

// A focused field 300 wide at (100, 100), its text in the same rectangle, drawn each frame by
// the headless renderer (whose letters are all 0.57 of the size wide: 13.68 at 24).
class InputFieldTest : public ::testing::Test {
  protected:
    static constexpr float LETTER = 24 * 0.57f;

    World world{{.seed = 1, .quietLog = true}};
    World::Scope scope{world};
    HeadlessRenderer renderer;
    InputField* field = nullptr;
    Text* text = nullptr;
    // Raised by the listeners set up below; tests compare them to see how often the field reported
    // something.
    int changes = 0, limitReached = 0;

    void SetUp() override {
        GameObject* o = world.CreateObject("Field");
        o->AddComponent<RectTransform>()->Place({0, 0}, {100, 100}, {300, 50});
        o->AddComponent<Image>();
        GameObject* label = world.CreateObject("Text", o);
        label->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {300, 50});
        text = label->AddComponent<Text>();
        field = o->AddComponent<InputField>();
        field->textComponent = HandleOf(text);
        field->onValueChanged.AddListener([this](const std::string&) { ++changes; });
        field->onCharacterLimitReached.AddListener([this] { ++limitReached; });
        // Keys and text go to the selected element, so without this the tests that type would
        // change nothing.
        EventSystem::Of(world).SetSelected(field);
        // One frame is run first so that the label has been drawn before a test presses on it or
        // reads its scroll.
        Frame();
    }
    void TearDown() override {
        // The listeners point at this fixture's counters, so they are taken off before its members
        // are destroyed.
        field->onValueChanged.RemoveAllListeners();
        field->onCharacterLimitReached.RemoveAllListeners();
    }
    void Frame(double seconds = 1.0 / 60) {
        world.Tick(seconds);
        world.Render(renderer);
    }
    // "<S-Left>", "<C-a>", "<CS-Right>", "<BS>", "<Del>", "<Ins>": a chord; anything else is typed.
    void Do(const std::string& action) {
        Input& input = world.GetInput();
        // Three characters are the least for a chord, so "<" or "<>" is typed as it stands.
        if (action.size() < 3 || action.front() != '<' || action.back() != '>') {
            input.AddText(action);
            Frame();
            return;
        }
        std::string name = action.substr(1, action.size() - 2);
        std::vector<Key> held;
        // "CS-Right" gives Control and Shift as held keys and leaves "Right" as the name. Without
        // a dash nothing is held.
        if (const auto dash = name.find('-'); dash != std::string::npos) {
            for (char m : name.substr(0, dash))
                held.push_back(m == 'S' ? Key::Shift : Key::Control);
            name = name.substr(dash + 1);
        }
        // A name not listed falls through to the key of its first character, which is how "a",
        // "c", "v" and "x" are found.
        const Key key = name == "Left"    ? Key::Left
                        : name == "Right" ? Key::Right
                        : name == "Home"  ? Key::Home
                        : name == "End"   ? Key::End
                        : name == "BS"    ? Key::Backspace
                        : name == "Del"   ? Key::Delete
                        : name == "Ins"   ? Key::Insert
                        : name == "Enter" ? Key::Return
                                          : KeyOf(name.at(0));
        // The modifiers go down before the key, since a key counts with the modifiers held when it
        // came.
        for (Key k : held)
            input.PressKey(k);
        input.PressKey(key);
        Frame();
        // Released after a single frame, far too short a hold for the key to repeat.
        input.ReleaseKey(key);
        for (Key k : held)
            input.ReleaseKey(k);
        Frame();
    }
    void Press(float x, bool shift = false) {
        if (shift)
            world.GetInput().PressKey(Key::Shift);
        // A y of 120 is inside the field, which reaches from 100 to 150; only x matters to the
        // tests.
        world.GetInput().PressPointer(x, 120);
        Frame();
        world.GetInput().ReleasePointer(x, 120);
        if (shift)
            world.GetInput().ReleaseKey(Key::Shift);
        Frame();
    }
    // The caret position before the character of that index: position 7 is 100 + 7 * 13.68 =
    // 195.76.
    float XOf(int position) const { return 100 + position * LETTER; }
};

TEST_F(InputFieldTest, KeysEditAtTheCaretAndSelect) {
    struct Case {
        const char* what;
        std::string start;
        // The most characters the field takes; 0 sets no limit.
        int limit;
        std::vector<std::string> actions;
        std::string text;
        // Both count characters. They are equal when nothing is selected; otherwise the anchor is
        // where the selection began and the caret is the end that moves.
        int caret, anchor;
        std::string clipboard = {};  // before
        std::string copied = {};     // after, when given
    };
    // The word case traced: the caret starts at 22, the end. Ctrl+Left goes to 19, the start of
    // "com", then to 11, the start of "example"; Ctrl+Shift+Right moves the caret to 18, the end
    // of that word, and leaves the anchor at 11.
    const std::vector<Case> cases = {
        {"a typo at the start fixed with the arrows",
         "jhon@example.org",
         0,
         {"<Home>", "<Right>", "<Del>", "<Right>", "h"},
         "john@example.org",
         3,
         3},
        {"Left and Right stop at the ends", "ab", 0, {"<Right>", "<Home>", "<Left>", "x"}, "xab", 1, 1},
        {"Shift with the arrows selects, typing replaces the selection",
         "hello world",
         0,
         {"<Home>", "<S-Right>", "<S-Right>", "<S-Right>", "<S-Right>", "<S-Right>", "howdy"},
         "howdy world",
         5,
         5},
        {"Shift+Home selects back to the start", "abc", 0, {"<Left>", "<S-Home>"}, "abc", 0, 2},
        {"Ctrl moves by word, marks end words",
         "john.smith@example.com",
         0,
         {"<C-Left>", "<C-Left>", "<CS-Right>"},
         "john.smith@example.com",
         18,
         11},
        {"Ctrl+Backspace and Ctrl+Delete take a word",
         "one two three",
         0,
         {"<C-BS>", "<Home>", "<C-Del>"},
         " two ",
         0,
         0},
        {"an arrow without Shift ends the selection at its side",
         "abcdef",
         0,
         {"<C-a>", "<Left>"},
         "abcdef",
         0,
         0},
        {"Backspace removes the selection only",
         "abcdef",
         0,
         {"<Home>", "<Right>", "<S-Right>", "<S-Right>", "<BS>"},
         "adef",
         1,
         1},
        {"Delete at the end and Backspace at the start do nothing",
         "ab",
         0,
         {"<Del>", "<Home>", "<BS>"},
         "ab",
         0,
         0},
        {"multi-byte letters are whole characters",
         "h\xC3\xA9llo \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
         0,
         {"<Left>", "<BS>", "<Home>", "<Right>", "<Del>"},
         "hllo \xE6\x97\xA5\xE8\xAA\x9E",
         1,
         1},
        {"a word of Japanese is selected by Ctrl+Shift+Left",
         "\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\xE3\x80\x82",  // テキスト。
         0,
         {"<Left>", "<CS-Left>", "<C-x>"},
         "\xE3\x80\x82",
         0,
         0,
         "",
         "\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88"},
        {"typing over a selection in a full field keeps to the limit",
         "abcd",
         4,
         {"<Home>", "<S-Right>", "xyz"},
         "xbcd",
         1,
         1},
        {"paste takes the first line without control characters",
         "[]",
         0,
         {"<Left>", "<C-v>"},
         "[CODE-12\xC3\xA9"
         "34]",
         11,
         11,
         "CODE-12\t\xC3\xA9"
         "34\r\nsecond line"},
        {"paste is cut to the limit by character",
         "",
         4,
         {"<S-Ins>"},
         "\xE6\x97\xA5\xE6\x9C\xAC-1",
         4,
         4,
         "\xE6\x97\xA5\xE6\x9C\xAC-12345"},
        {"paste replaces the selection", "old code", 0, {"<C-a>", "<C-v>"}, "NEW", 3, 3, "NEW"},
        {"Ctrl+C copies what is selected, Ctrl+X cuts it",
         "abc def",
         0,
         {"<S-Left>", "<S-Left>", "<S-Left>", "<C-c>", "<Home>", "<C-v>", "<S-Right>", "<C-x>"},
         "defbc def",
         3,
         3,
         "",
         "a"},
    };
    Clipboard& clipboard = Clipboard::Of(world);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One field serves all the cases, so limit, text and clipboard are set anew for each.
        // SetText leaves the caret at the end, where the actions begin.
        field->characterLimit = c.limit;
        field->SetText(c.start);
        clipboard.SetText(c.clipboard);
        for (const auto& action : c.actions)
            Do(action);
        EXPECT_EQ(field->GetText(), c.text);
        EXPECT_EQ(field->CaretPosition(), c.caret);
        EXPECT_EQ(field->SelectionAnchor(), c.anchor);
        // An empty expectation means that the clipboard is not checked in this case.
        if (!c.copied.empty()) {
            EXPECT_EQ(clipboard.GetText(), c.copied);
        }
        EXPECT_TRUE(field->IsFocused()) << "no key lets go of the focus";
    }
}

TEST_F(InputFieldTest, KeysThatComeWholeInOneFrameAllCountWithTheirModifier) {
    field->SetText("abcd");
    Input& input = world.GetInput();
    // All of this is queued before the frame runs, when no key is down any longer. The field has
    // to work through the events, each with its modifier, and cannot go by which keys are held at
    // the end.
    input.PressKey(Key::Shift);
    for (int i = 0; i < 2; ++i) {
        input.PressKey(Key::Left);
        input.ReleaseKey(Key::Left);
    }
    input.ReleaseKey(Key::Shift);
    Frame();
    EXPECT_EQ(field->SelectedText(), "cd");
    for (int i = 0; i < 2; ++i) {
        input.PressKey(Key::Backspace);
        input.ReleaseKey(Key::Backspace);
    }
    Frame();
    EXPECT_EQ(field->GetText(), "a") << "the selection, then the letter before";
}

TEST_F(InputFieldTest, KeysAndTextOfOneFrameActInTheOrderTheyCame) {
    field->SetText("Gud");
    Input& input = world.GetInput();
    auto tap = [&](Key key) {
        input.PressKey(key);
        input.ReleaseKey(key);
    };
    // Home, Right, Shift+Right and "oo" in one burst, as a tool sends them: only the second Right
    // has Shift.
    tap(Key::Home);
    tap(Key::Right);
    input.PressKey(Key::Shift);
    tap(Key::Right);
    input.ReleaseKey(Key::Shift);
    input.AddText("oo");
    Frame();
    // Home and Right put the caret at 1, Shift+Right selects the "u", and "oo" replaces it, which
    // leaves the caret at 3.
    EXPECT_EQ(field->GetText(), "Good");
    // Typed, moved, typed.
    input.AddText("x");
    tap(Key::Left);
    input.AddText("y");
    Frame();
    // The "x" goes in at 3, Left steps back before it, and "y" lands in front of it; the caret
    // ends between the two, at 4.
    EXPECT_EQ(field->GetText(), "Gooyxd");
    EXPECT_EQ(field->CaretPosition(), 4);
}

TEST_F(InputFieldTest, ValueChangesAreCountedOncePerChangeAndTheLimitIsReported) {
    field->characterLimit = 5;
    Do("abc");
    EXPECT_EQ(changes, 1) << "a burst of typing in one frame is one change";
    Do("<Left>");
    Do("<C-a>");
    Do("<C-c>");
    EXPECT_EQ(changes, 1) << "moving, selecting and copying change nothing";
    // Six characters over a full selection with a limit of 5: the paste is cut to five, which is
    // one change and one report of the limit.
    Clipboard::Of(world).SetText("123456");
    Do("<C-v>");
    EXPECT_EQ(field->GetText(), "12345");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(limitReached, 1);
    Do("x");
    EXPECT_EQ(field->GetText(), "12345");
    EXPECT_EQ(changes, 2) << "a refused key is no change";
    EXPECT_EQ(limitReached, 2);
    // The paste takes the first line, and here that is empty, so there is nothing to put in place
    // of the selection.
    Clipboard::Of(world).SetText("\n\tsecond");
    Do("<C-a>");
    Do("<C-v>");
    EXPECT_EQ(field->GetText(), "12345") << "an empty first line leaves the selection be";
    // The selection made before the empty paste still stands, so one Backspace clears the whole
    // text in one change.
    Do("<BS>");
    EXPECT_EQ(changes, 3);
    field->SetText("");
    EXPECT_EQ(changes, 3) << "already empty";
}

TEST_F(InputFieldTest, APasswordIsNeverCopiedAndItsDotsAreItsPositions) {
    field->contentType = InputField::ContentType::Password;
    // Eleven characters in twelve bytes. The literal is split because the "c" after \xA9 would
    // otherwise be read as another hexadecimal digit.
    field->SetText(
        "s\xC3\xA9"
        "cret word");
    Clipboard::Of(world).SetText("before");
    Do("<C-a>");
    Do("<C-c>");
    Do("<C-x>");
    Do("<S-Del>");
    EXPECT_EQ(Clipboard::Of(world).GetText(), "before");
    EXPECT_EQ(field->GetText(),
              "s\xC3\xA9"
              "cret word")
        << "cutting does not even remove it";
    // End drops the selection first, so that the word step starts from a plain caret at the end of
    // the text.
    Do("<End>");
    Do("<C-Left>");
    EXPECT_EQ(field->CaretPosition(), 0) << "a password is one word: no step shows where its spaces are";
    // The label shows dots, so the press is measured against them: the third letter width stands
    // for the third character, though the second one takes two bytes.
    Press(XOf(3));
    EXPECT_EQ(field->CaretPosition(), 3) << "the third dot";
    // One dot for each character, not for each byte. A dot is three bytes in UTF-8, so the label
    // holds 33.
    EXPECT_EQ(text->text.size(), 11 * std::string("\u2022").size());
}

TEST_F(InputFieldTest, HeldKeysRepeatAfterADelay) {
    field->SetText("0123456789");
    Input& input = world.GetInput();
    input.PressKey(Key::Left);
    Frame();
    // The press itself moves the caret at once, from 10 to 9; the repeats come on top of that.
    EXPECT_EQ(field->CaretPosition(), 9);
    for (int i = 0; i < 24; ++i)  // 0.4 s
        Frame();
    EXPECT_EQ(field->CaretPosition(), 9) << "not before the delay";
    for (int i = 0; i < 18; ++i)  // 0.3 s more: about one step every 0.05 s
        Frame();
    // The key has now been held for about 0.7 seconds. The range allows three to six repeats, so
    // the test does not depend on the exact frame in which the delay ends.
    EXPECT_GE(field->CaretPosition(), 3);
    EXPECT_LE(field->CaretPosition(), 6);
    input.ReleaseKey(Key::Left);
    const int stopped = field->CaretPosition();
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(field->CaretPosition(), stopped);

    // Moves to the start, because Delete removes what is after the caret and would find nothing at
    // the end.
    input.PressKey(Key::Home);
    Frame();
    input.ReleaseKey(Key::Home);
    input.PressKey(Key::Delete);
    // One second of holding must remove at least nine of the ten characters: one at once, the
    // others by repeating.
    for (int i = 0; i < 60; ++i)
        Frame();
    input.ReleaseKey(Key::Delete);
    EXPECT_LT(field->GetText().size(), 2u) << "Delete repeats as Backspace does";
}

TEST_F(InputFieldTest, ThePointerPlacesTheCaretDragsASelectionAndPicksWords) {
    field->SetText("alpha beta gamma");
    // The press is at 7.4 letters, which is nearer to position 7 than to 8. The next one is at 1.6
    // letters and so rounds up to 2.
    Press(XOf(7) + LETTER * 0.4f);
    EXPECT_EQ(field->CaretPosition(), 7) << "the nearest caret position";
    EXPECT_EQ(field->SelectionAnchor(), 7);
    Press(XOf(2) - LETTER * 0.4f, true);
    EXPECT_EQ(field->SelectionAnchor(), 7) << "Shift+press extends the selection";
    EXPECT_EQ(field->CaretPosition(), 2);

    Input& input = world.GetInput();
    // The pause keeps the next press from being counted with the last ones as a double press.
    world.FastForward(1);
    input.PressPointer(XOf(1), 120);
    Frame();
    input.MovePointer(XOf(4), 120);
    Frame();
    EXPECT_EQ(field->SelectedText(), "lph");
    input.ReleasePointer(XOf(4), 120);
    Frame();
    world.FastForward(1);
    // Press and move are both queued before the frame, so the field must take the anchor from the
    // place of the press and not from where the pointer is by then.
    input.PressPointer(XOf(2), 120);
    input.MovePointer(XOf(5), 120);
    Frame();
    EXPECT_EQ(field->SelectedText(), "pha")
        << "a drag begun within one frame starts where the press went down";
    // The release at 4 still moves the end of the selection from 5 back to 4. The move to 9 after
    // it must change nothing.
    input.ReleasePointer(XOf(4), 120);
    Frame();
    input.MovePointer(XOf(9), 120);
    Frame();
    EXPECT_EQ(field->SelectedText(), "ph") << "the drag ends with the release";

    world.FastForward(1);
    Press(XOf(8));
    Press(XOf(8));
    EXPECT_EQ(field->SelectedText(), "beta") << "a double press selects the word";
    Press(XOf(8));
    EXPECT_EQ(field->SelectedText(), "alpha beta gamma") << "a triple press selects all";
    world.FastForward(1);
    Press(XOf(8));
    EXPECT_EQ(field->SelectedText(), "") << "a press later starts again";
    // This is about 28 units from the press before it, and the two do not run on into a triple
    // press: two presses here select the word, not the whole text.
    Press(XOf(10) + 1);
    Press(XOf(10) + 1);
    EXPECT_EQ(field->SelectedText(), "beta") << "just after a word's last letter is on the word";

    world.FastForward(1);
    // The field ends at x 400, so this press is outside and takes the focus away.
    Press(1000);
    EXPECT_FALSE(field->IsFocused());
    // This is x 358.88, inside the field but beyond its last letter, so the caret goes to the end
    // of the text.
    Press(XOf(16) + 40);
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(field->CaretPosition(), 16) << "a press that takes the focus also places the caret";
}

TEST_F(InputFieldTest, ALongTextScrollsToKeepTheCaretInSight) {
    const std::string long40(40, 'x');  // 547 wide in a field of 300
    field->SetText(long40);
    Frame();
    // The text is 40 * 13.68 = 547.2 wide, so it is shifted by 247.2 to bring its end to the right
    // edge.
    EXPECT_NEAR(text->scroll, 40 * LETTER - 300, 0.01f) << "the caret at the end";
    Press(101);
    // The press is 1 unit into the field; with the scroll of 247.2 that is 248.2 into the text, or
    // 18.1 letters.
    EXPECT_EQ(field->CaretPosition(), 18) << "a press counts from the text as scrolled";
    Do("<Home>");
    EXPECT_EQ(text->scroll, 0);
    for (int i = 0; i < 23; ++i)
        Do("<Right>");
    // Up to position 21, at 287.28, the caret fits without scrolling; from 22 on the text follows
    // it. Position 23 is at 314.64, which gives a scroll of 14.64.
    EXPECT_NEAR(text->scroll, 23 * LETTER - 300, 0.01f) << "moved just enough to show the caret";
    Do("<C-a>");
    Do("<Del>");
    EXPECT_EQ(text->scroll, 0) << "nothing scrolled once the text fits";
}

}  // namespace
