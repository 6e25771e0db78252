/*
 * Maps error codes to the names and HTTP statuses used to report them.
 */
#include "services/service_error.h"

namespace Tavrin::Services {

std::string_view ServiceError::CodeName(ErrorCode code) {
    return Engine::ToString(code, "InternalError");
}

int ServiceError::HttpStatus(ErrorCode code) {
    // The codes not listed, such as InvalidDeviceId or InvalidPassword, take the default of 400. A
    // new code does so too without any compiler warning about a missing case, so one that needs
    // another status must be added here.
    switch (code) {
        case ErrorCode::NotAuthenticated:
        case ErrorCode::InvalidEmailOrPassword:
        case ErrorCode::InvalidSocialToken:
            return 401;
        case ErrorCode::Forbidden:
        case ErrorCode::InsufficientPermissions:
            return 403;
        case ErrorCode::NotFound:
            return 404;
        case ErrorCode::MethodNotAllowed:
            return 405;
        case ErrorCode::EmailAddressNotAvailable:
        case ErrorCode::LinkedAccountAlreadyClaimed:
        case ErrorCode::AccountAlreadyLinked:
            return 409;
        case ErrorCode::PayloadTooLarge:
            return 413;
        case ErrorCode::TooManyRequests:
            return 429;
        case ErrorCode::InternalError:
            return 500;
        case ErrorCode::NotImplemented:
            return 501;
        default:
            return 400;
    }
}

}  // namespace Tavrin::Services
