#pragma once

#include <string>

// A refused or failed backend request: the backend's stable code and a message a player can
// read. Connection problems get the code "ConnectionError".
struct BackendError {
    std::string error;
    std::string errorMessage;
};
