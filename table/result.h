/*
 * Defines the outcomes Win, Lost and Push with fixed 32-bit values and their text names.
 */
#pragma once
#include <cstdint>

#include "platform/engine/enum_text.h"

namespace Tavrin {

enum class Result : std::int32_t { Win = 0, Lost = 1, Push = 2 };
TAVRIN_ENUM_NAMES(Result, Win, Lost, Push)
using Engine::ToString;

}  // namespace Tavrin
