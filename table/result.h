#pragma once
#include <cstdint>

namespace Tavrin {

enum class Result : std::int32_t { Win = 0, Lost = 1, Push = 2 };

}  // namespace Tavrin
