#pragma once
#include <string>

#include "platform/engine/json_fields.h"

// A private chat message of the game: a JSON object whose "type" says what it holds.
class Message {
  public:
    std::string type;

    TAVRIN_JSON_FIELDS(type)
};
