/*
 * Keeps a tile's message in its text component alone, so without that component Message returns an
 * empty string.
 */
#include "social/chat_suggestion_tile_ui.h"

#include "platform/engine/ui/text.h"

std::string ChatSuggestionTileUI::Message() const {
    const Engine::Text* text = _text.Get();
    return text ? text->Shown() : std::string();
}

void ChatSuggestionTileUI::SetMessage(const std::string& message) {
    if (Engine::Text* text = _text.Get())
        text->text = message;
}
