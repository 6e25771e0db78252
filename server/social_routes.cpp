/*
 * Routes a request by its path: first the sign-in, which takes a POST with a JSON body, then the
 * graph reads, which take a GET. The sign-in returns the access token that "me" and "me/friends"
 * expect back, in the header or the query. Both resolve it and check the permission it carries
 * before they read an account. Refusals leave as ServiceError exceptions, not as responses.
 */
#include "server/social_routes.h"

#include <nlohmann/json.hpp>

#include "server/json_body.h"
#include "services/profile_picture.h"
#include "services/server_services.h"
#include "services/service_error.h"
#include "services/social_network.h"

namespace Tavrin::Server {

using Services::ErrorCode;
using Services::ServiceError;
using Json = nlohmann::ordered_json;

namespace {

// Texts are checked on the way in; should a stored one still hold broken UTF-8, it is replaced
// rather than failing the answer.
ApiResponse JsonResponse(const Json& json) {
    return {200, "application/json", json.dump(-1, ' ', false, Json::error_handler_t::replace), "", ""};
}

// The header wins; the query is read only when the header does not start with exactly "Bearer ".
// With neither, the result is an empty string.
std::string BearerOrQuery(const ApiRequest& request) {
    const std::string prefix = "Bearer ";
    if (request.authorization.starts_with(prefix))
        return request.authorization.substr(prefix.size());
    auto found = request.query.find("access_token");
    return found == request.query.end() ? "" : found->second;
}

}  // namespace

ApiResponse SocialRoutes::Handle(const ApiRequest& request) const {
    auto& social = _services.GetSocialNetwork();
    const std::string& path = request.path;
    if (path == "/social/oauth/token") {
        if (request.method != "POST")
            throw ServiceError(ErrorCode::MethodNotAllowed, "Use POST.");
        JsonBody body(request.body);
        auto grant = social.SignIn(body.Text("email"), body.Text("password"), body.TextList("permissions"),
                                   request.remoteAddress);
        return JsonResponse({{"accessToken", grant.accessToken},
                             {"userId", grant.userId},
                             {"permissions", grant.permissions},
                             {"expiresIn", grant.expiresIn}});
    }
    // Checked before the rest of the path, so a POST to an unknown address is refused for its
    // method, not as not found.
    if (request.method != "GET")
        throw ServiceError(ErrorCode::MethodNotAllowed, "Use GET.");
    const std::string graph = "/social/graph/";
    if (!path.starts_with(graph))
        throw ServiceError(ErrorCode::NotFound, "No such address.");
    std::string rest = path.substr(graph.size());
    if (rest == "me") {
        auto token = social.Resolve(BearerOrQuery(request));
        if (!token.Has("public_profile"))
            throw ServiceError(ErrorCode::InsufficientPermissions, "The profile was not shared.");
        // A token that resolves does not prove that the account still exists, so the lookup is
        // checked on its own.
        auto user = social.Find(token.userId);
        if (!user)
            throw ServiceError(ErrorCode::InvalidSocialToken, "The social network account is gone.");
        Json me{{"id", user->id}};
        std::string fields =
            request.query.count("fields") ? request.query.at("fields") : "first_name,last_name";
        // The added commas make whole names match: in ",first_name,last_name," a search for
        // ",name," finds nothing. Spaces are not trimmed, so "id, name" does not ask for the name.
        auto wants = [&](const std::string& field) {
            return ("," + fields + ",").find("," + field + ",") != std::string::npos;
        };
        if (wants("first_name"))
            me["first_name"] = user->firstName;
        if (wants("last_name"))
            me["last_name"] = user->lastName;
        if (wants("name"))
            me["name"] = user->firstName + " " + user->lastName;
        // Without the permission the field is left out and the rest is still answered.
        if (wants("email") && token.Has("email"))
            me["email"] = user->email;
        return JsonResponse(me);
    }
    if (rest == "me/friends") {
        auto token = social.Resolve(BearerOrQuery(request));
        if (!token.Has("user_friends"))
            throw ServiceError(ErrorCode::InsufficientPermissions, "The friends list was not shared.");
        // Starts as an array so that a user without friends gets [] and not null.
        Json data = Json::array();
        for (const auto& user : social.FriendsOf(token.userId))
            data.push_back({{"id", user.id}, {"first_name", user.firstName}, {"last_name", user.lastName}});
        return JsonResponse({{"data", data}});
    }
    const std::string picture = "/picture";
    // The id is what precedes the suffix: "42/picture" looks up "42". The size test turns away a
    // bare "/picture", whose id would be empty.
    if (rest.size() > picture.size() && rest.ends_with(picture)) {
        auto user = social.Find(rest.substr(0, rest.size() - picture.size()));
        if (!user)
            throw ServiceError(ErrorCode::NotFound, "No such social network user.");
        std::string type = request.query.count("type") ? request.query.at("type") : "normal";
        int size = type == "large" ? Services::ProfilePicture::LARGE : Services::ProfilePicture::NORMAL;
        return {200, "image/png", Services::ProfilePicture::Png(*user, size), "", ""};
    }
    throw ServiceError(ErrorCode::NotFound, "No such address.");
}

}  // namespace Tavrin::Server
