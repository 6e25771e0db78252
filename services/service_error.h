#pragma once
// The error every service operation throws for a refused request: a stable code for programs and
// a message a player can read. The transport turns it into a status and an error body.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/enum_text.h"

namespace Tavrin::Services {

enum class ErrorCode {
    InvalidRequest,
    NotAuthenticated,
    InvalidEmailOrPassword,
    EmailAddressNotAvailable,
    InvalidEmailAddress,
    InvalidPassword,
    InvalidDeviceId,
    TooManyRequests,
    NotFound,
    Forbidden,
    InvalidDisplayName,
    InvalidAvatarUrl,
    InvalidStatistic,
    InvalidUserData,
    InvalidTitleData,
    InvalidSocialToken,
    InsufficientPermissions,
    LinkedAccountAlreadyClaimed,
    AccountAlreadyLinked,
    PayloadTooLarge,
    MethodNotAllowed,
    NotImplemented,
    InternalError,
};
TAVRIN_ENUM_NAMES(ErrorCode, InvalidRequest, NotAuthenticated, InvalidEmailOrPassword,
                  EmailAddressNotAvailable, InvalidEmailAddress, InvalidPassword, InvalidDeviceId,
                  TooManyRequests, NotFound, Forbidden, InvalidDisplayName, InvalidAvatarUrl,
                  InvalidStatistic, InvalidUserData, InvalidTitleData, InvalidSocialToken,
                  InsufficientPermissions, LinkedAccountAlreadyClaimed, AccountAlreadyLinked, PayloadTooLarge,
                  MethodNotAllowed, NotImplemented, InternalError)

class ServiceError : public std::runtime_error {
  public:
    ServiceError(ErrorCode code, const std::string& message) : std::runtime_error(message), _code(code) {}

    ErrorCode Code() const { return _code; }
    // The code's name, as the error body carries it; "InternalError" for a number outside the codes.
    static std::string_view CodeName(ErrorCode code);
    static int HttpStatus(ErrorCode code);

  private:
    ErrorCode _code;
};

}  // namespace Tavrin::Services
