#include "backend/social_manager.h"

#include "platform/social/social_sdk.h"

namespace {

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
    _initialized = true;
}

void SocialManager::InitializeSocial(std::function<void()> completed) {
    auto* sdk = Sdk();
    if (!sdk) {
        if (completed)
            completed();
        return;
    }
    auto self = Engine::HandleOf(this);
    sdk->Init(
        [self, completed = std::move(completed)] {
            if (!self)
                return;
            if (auto* current = self->Sdk(); current && current->IsInitialized())
                current->ActivateApp();
            if (completed)
                completed();
        },
        [](bool) {});
}

void SocialManager::LogIn(LogInCompleted completed) {
    LogIn(std::move(completed), false);
}

void SocialManager::LogIn(LogInCompleted completed, bool retried) {
    auto* sdk = Sdk();
    if (!sdk) {
        _lastError = "The social network is not available.";
        return completed(std::nullopt);
    }
    if (auto token = sdk->CurrentAccessToken())
        return completed(token);
    auto self = Engine::HandleOf(this);
    if (!sdk->IsInitialized()) {
        if (retried) {
            _lastError = "The social network could not be started. Please try again later.";
            return completed(std::nullopt);
        }
        InitializeSocial([self, completed = std::move(completed)] {
            if (self)
                self->LogIn(completed, true);
        });
        return;
    }
    sdk->LogInWithReadPermissions(ReadPermissions(), [self, completed](const SocialSdk::LoginResult& result) {
        if (!self)
            return;
        if (!result.Error.empty()) {
            self->_lastError = result.Error;
            return completed(std::nullopt);
        }
        self->_lastError.clear();
        if (!result.AccessToken)
            return completed(std::nullopt);
        auto* current = self->Sdk();
        if (!current)
            return completed(result.AccessToken);
        current->API(NAME_QUERY,
                     [self, completed, token = result.AccessToken](const SocialSdk::GraphResult& graph) {
                         if (!self)
                             return;
                         if (graph.Error.empty()) {
                             auto field = [&](const char* key) {
                                 auto found = graph.ResultDictionary.find(key);
                                 return found == graph.ResultDictionary.end() ? std::string() : found->second;
                             };
                             self->_fullName = Trimmed(field("first_name") + " " + field("last_name"));
                         }
                         completed(token);
                     });
    });
}

void SocialManager::LogOut() {
    if (auto* sdk = Sdk())
        sdk->LogOut();
}
