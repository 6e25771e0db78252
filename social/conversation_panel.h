#pragma once
// A private conversation with one friend: the friend's name and presence, the last lines between
// the two (newest at the bottom, the player's own on the right), a text field where Enter sends,
// and a polite line when a message cannot go (the friend is offline, the chat is away, the text
// is too long). While it shows, the friend's lines raise no toast. Opened from the friends panel;
// owned by the menu scene.

#include <string>
#include <vector>

#include "backend/user.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/ui/rgba.h"
#include "ui/show_hidable.h"

namespace Engine {
class Image;
class InputField;
class Text;
}  // namespace Engine

class ConversationPanel : public ShowHidable {
  public:
    static constexpr int LINES_SHOWN = 7;
    static const Engine::Rgba NOTE_COLOR;

    // One place for a line: its plate and its text.
    struct LineSlot {
        Engine::Image* plate = nullptr;
        Engine::Text* text = nullptr;
    };
    void SetParts(Engine::Text* titleTxt, Engine::Text* friendStatusTxt, std::vector<LineSlot> lines,
                  Engine::InputField* messageField, Engine::Text* statusTxt);

    // Shows the conversation with this friend (switching to them when another one shows).
    void Open(const Game::User& user);
    const std::string& FriendId() const { return _friend.Id(); }
    // Sends what the field holds; the field empties once it went.
    void OnClickSend();
    // The texts of the lines on screen, top to bottom.
    std::vector<std::string> ShownLines() const;
    std::string StatusText() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void ShowLines();
    void ShowFriendStatus();

    Engine::Handle<Engine::Text> _titleTxt, _friendStatusTxt, _statusTxt;
    std::vector<Engine::Handle<Engine::Image>> _plates;
    std::vector<Engine::Handle<Engine::Text>> _lines;
    Engine::Handle<Engine::InputField> _messageField;
    Game::User _friend;
    Engine::Subscription _changed;
};

// Builds the hidden conversation panel in the menu.
ConversationPanel* BuildConversationPanel(Engine::GameObject& parent);
