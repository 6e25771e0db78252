/*
 * Runs the social log-in as coroutine steps over an SDK service that is looked up again at each
 * use and may be absent. LogIn runs SignIn, which returns an existing token at once; otherwise it
 * runs StartSdk if the SDK is not yet initialized, then asks for the permissions and the name.
 * StartSdk is shared with InitializeSocial. The token goes to the caller's callback, while a
 * failed step leaves its text in _lastError and a successful name query fills _fullName.
 */
#include "backend/social_manager.h"

#include "platform/engine/completion.h"
#include "platform/social/social_sdk.h"

namespace {

// Strips spaces and tabs from both ends; text made of nothing else gives an empty string. For "
// Ann " first is 1 and last is 3, so three characters are kept.
std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

const std::vector<std::string>& SocialManager::ReadPermissions() {
    static const std::vector<std::string> permissions{"public_profile", "email", "user_friends"};
    return permissions;
}

SocialSdk* SocialManager::Sdk() const {
    return GetWorld().GetService<SocialSdk>();
}

bool SocialManager::SocialInitialized() const {
    auto* sdk = Sdk();
    return sdk && sdk->IsInitialized();
}

bool SocialManager::IsLogIn() const {
    return AccessToken().has_value();
}

std::optional<SocialAccessToken> SocialManager::AccessToken() const {
    auto* sdk = Sdk();
    return sdk ? sdk->CurrentAccessToken() : std::nullopt;
}

std::string SocialManager::AvatarUrl() const {
    auto* sdk = Sdk();
    auto token = AccessToken();
    if (!sdk || !token)
        return "";
    return sdk->GraphEndpoint() + token->UserId + "/picture?type=large";
}

std::string SocialManager::BuildAvatarUrl(const Engine::World& world, const std::string& userId) {
    SocialSdk* sdk = world.GetService<SocialSdk>();
    if (!sdk)
        return "";
    return sdk->GraphEndpoint() + userId + "/picture?type=normal";
}

std::string SocialManager::BuildAvatarUrl(const std::string& userId) {
    const Engine::World* world = Engine::World::Current();
    return world ? BuildAvatarUrl(*world, userId) : "";
}

void SocialManager::Init() {
    if (_initialized)
        return;
    if (auto* sdk = Sdk(); sdk && sdk->IsInitialized())
        sdk->ActivateApp();
    // Set even when the SDK was not running: it says that Init ran, while SocialInitialized tells
    // whether the SDK did start.
    _initialized = true;
}

void SocialManager::InitializeSocial(std::function<void()> completed) {
    StartCoroutine(Engine::Reported(StartSdk(), [completed = std::move(completed)](const bool&) {
        if (completed)
            completed();
    }));
}

void SocialManager::LogIn(LogInCompleted completed) {
    StartCoroutine(Engine::Reported(SignIn(), std::move(completed)));
}

Engine::SubTask<bool> SocialManager::StartSdk() {
    SocialSdk* sdk = Sdk();
    if (!sdk)
        co_return false;
    // Turns the SDK's callback into something to await. The delivered value is always true, so
    // success is read from the SDK after the wait.
    Engine::Completion<bool> init(
        [sdk](auto deliver) { sdk->Init([deliver] { deliver(true); }, [](bool) {}); });
    co_await init;
    SocialSdk* current = Sdk();
    const bool started = current && current->IsInitialized();
    if (started)
        current->ActivateApp();
    co_return started;
}

Engine::SubTask<std::optional<SocialAccessToken>> SocialManager::SignIn() {
    // At most two passes: the first may start the SDK, and the second looks for a token again
    // before the player is asked to log in.
    for (bool retried = false;; retried = true) {
        SocialSdk* sdk = Sdk();
        if (!sdk) {
            _lastError = "The social network is not available.";
            co_return std::nullopt;
        }
        if (auto token = sdk->CurrentAccessToken())
            co_return token;
        if (sdk->IsInitialized())
            break;
        if (retried) {
            _lastError = "The social network could not be started. Please try again later.";
            co_return std::nullopt;
        }
        co_await StartSdk();
    }
    SocialSdk* sdk = Sdk();
    Engine::Completion<SocialSdk::LoginResult> signIn(
        [sdk](auto deliver) { sdk->LogInWithReadPermissions(ReadPermissions(), deliver); });
    const SocialSdk::LoginResult result = co_await signIn;
    if (!result.Error.empty()) {
        _lastError = result.Error;
        co_return std::nullopt;
    }
    // Cleared before the token check, so a log-in that ends with neither error nor token counts as
    // cancelled.
    _lastError.clear();
    if (!result.AccessToken)
        co_return std::nullopt;
    // The token is already won here, so a missing SDK or a failed name query costs only the name,
    // not the log-in.
    SocialSdk* current = Sdk();
    if (!current)
        co_return result.AccessToken;
    Engine::Completion<SocialSdk::GraphResult> query(
        [current](auto deliver) { current->API(NAME_QUERY, deliver); });
    const SocialSdk::GraphResult graph = co_await query;
    if (graph.Error.empty()) {
        // A missing field reads as empty, and Trimmed then drops the joining space: a last name
        // "Lee" alone gives " Lee", then "Lee".
        auto field = [&](const char* key) {
            auto found = graph.ResultDictionary.find(key);
            return found == graph.ResultDictionary.end() ? std::string() : found->second;
        };
        _fullName = Trimmed(field("first_name") + " " + field("last_name"));
    }
    co_return result.AccessToken;
}

void SocialManager::LogOut() {
    if (auto* sdk = Sdk())
        sdk->LogOut();
}
