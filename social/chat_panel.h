#pragma once
// The online table's chat: a text field and a list of suggested lines; what the player sends
// (typed and confirmed with Enter, or a tapped suggestion) goes from the player's own seat to
// every client at the table, which shows it as a bubble at that seat. Opened by the table menu's
// chat button; lives with the table scene.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "social/string_group.h"
#include "ui/show_hidable.h"

namespace Engine {
class InputField;
}
class ChatSuggestionTileUI;

class ChatPanel : public ShowHidable {
  public:
    // The scene's parts: the field, the container of the suggestions and what they say.
    void SetParts(Engine::InputField* chatInputField, Engine::GameObject* suggestionContent,
                  std::optional<StringGroup> chatSuggestionGroup);
    const std::vector<Engine::Handle<ChatSuggestionTileUI>>& Tiles() const { return _tiles; }

    void Show(bool animate, std::function<void()> completed) override;
    // The text goes on unchanged, empty or not.
    void SendChatMessage(const std::string& message);
    void TileUIOnClicked(ChatSuggestionTileUI& tile);

  private:
    Engine::Handle<Engine::InputField> _chatInputField;
    std::vector<Engine::Handle<ChatSuggestionTileUI>> _tiles;
    std::vector<Engine::Subscription> _tileClicks;
};

// Builds the hidden chat panel on the table's interface.
ChatPanel* BuildChatPanel(Engine::World& world);
