#pragma once

#include <string>

#include "rules/fwd.h"

namespace Tavrin::Model::JackHandExtensions {

// The short text a seat view shows for a hand: "CC" for two aces, "Black Jack", "5 Cards", or
// "{0} Points" (a boomed hand shows its number too).
std::string Result(const JackHand& hand);

}  // namespace Tavrin::Model::JackHandExtensions
