#pragma once
#include <optional>
#include <string>

#include "platform/engine/json_fields.h"

// A private chat message of the game: a JSON object whose "type" says what it holds. Any other
// private text is a player's own line of chat.
class Message {
  public:
    std::string type;

    // The one rule that tells the game's messages from chat: the type of a text that is a JSON
    // object with a text "type"; none for anything else, which is a line a player wrote.
    static std::optional<std::string> TypeOf(const std::string& text);

    TAVRIN_JSON_FIELDS(type)
};
