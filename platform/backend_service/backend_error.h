#pragma once
// A refused or failed backend call as the game sees it: the server's error code and the message a
// player can read ("NetworkError" when the server could not be reached).

#include <string>

namespace Tavrin::Platform {

struct BackendError {
    std::string error;
    std::string errorMessage;
    int status = 0;
};

}  // namespace Tavrin::Platform
