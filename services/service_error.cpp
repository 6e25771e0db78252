#include "services/service_error.h"

namespace Tavrin::Services {

std::string_view ServiceError::CodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::InvalidRequest:
            return "InvalidRequest";
        case ErrorCode::NotAuthenticated:
            return "NotAuthenticated";
        case ErrorCode::InvalidEmailOrPassword:
            return "InvalidEmailOrPassword";
        case ErrorCode::EmailAddressNotAvailable:
            return "EmailAddressNotAvailable";
        case ErrorCode::InvalidEmailAddress:
            return "InvalidEmailAddress";
        case ErrorCode::InvalidPassword:
            return "InvalidPassword";
        case ErrorCode::InvalidDeviceId:
            return "InvalidDeviceId";
        case ErrorCode::TooManyRequests:
            return "TooManyRequests";
        case ErrorCode::NotFound:
            return "NotFound";
        case ErrorCode::Forbidden:
            return "Forbidden";
        case ErrorCode::InvalidDisplayName:
            return "InvalidDisplayName";
        case ErrorCode::InvalidAvatarUrl:
            return "InvalidAvatarUrl";
        case ErrorCode::InvalidStatistic:
            return "InvalidStatistic";
        case ErrorCode::InvalidUserData:
            return "InvalidUserData";
        case ErrorCode::InvalidTitleData:
            return "InvalidTitleData";
        case ErrorCode::InvalidSocialToken:
            return "InvalidSocialToken";
        case ErrorCode::InsufficientPermissions:
            return "InsufficientPermissions";
        case ErrorCode::LinkedAccountAlreadyClaimed:
            return "LinkedAccountAlreadyClaimed";
        case ErrorCode::AccountAlreadyLinked:
            return "AccountAlreadyLinked";
        case ErrorCode::PayloadTooLarge:
            return "PayloadTooLarge";
        case ErrorCode::MethodNotAllowed:
            return "MethodNotAllowed";
        case ErrorCode::NotImplemented:
            return "NotImplemented";
        case ErrorCode::InternalError:
            return "InternalError";
    }
    return "InternalError";
}

int ServiceError::HttpStatus(ErrorCode code) {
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
