/*
 * Runs each kind of log-in as a coroutine that ends with an error or, on success, with none. The
 * guest, email, registration and social entries first make their own request to the backend, then
 * meet in Continue, which starts a coin session, gets the realtime token, remembers the method and
 * loads the player. Repeat picks an entry from the remembered method, and ConnectSocial links a
 * social account before logging in with it. The steps share the manager's state, and the logged-in
 * flag is set at the very end.
 */
#include "backend/log_in_chain.h"

#include <set>

#include "backend/backend_manager.h"
#include "backend/device_secret.h"
#include "backend/pref_manager.h"
#include "backend/profile_requests.h"
#include "backend/social_manager.h"
#include "backend/title_data_cache.h"
#include "platform/engine/completion.h"
#include "platform/social/social_access_token.h"

namespace {

const char* const SOCIAL_FAILED = "Some thing went wrong!";
// The log-ins other than the social one bring no picture of their own.
const std::string NO_AVATAR;

}  // namespace

// Hands the error back so that a caller can return it in the same statement. "ConnectionError"
// keeps the remembered method and Repeat can use it again; a code outside the set changes it to
// None, and Repeat then ends with "NoLogInMethod".
BackendError LogInChain::FirstRequestFailed(BackendError error) {
    // An outage or a server in trouble says nothing about the credentials: the next start, with
    // the server back, logs in with them again. Any other refusal forgets the method.
    static const std::set<std::string> transient = {"ConnectionError",    "HttpError",
                                                    "InternalError",      "NotImplemented",
                                                    "ServiceUnavailable", "TooManyRequests"};
    if (!transient.contains(error.error))
        _manager.SetMLoginMethod(LoginMethod::None);
    return error;
}

// The strings are taken by value, here and in the other steps, so that they live in the
// coroutine's frame across the waits.
LogInChain::Step LogInChain::AsGuest(std::string displayName) {
    BackendManager& m = _manager;
    // The service is checked before the device secret is read, so an offline attempt does not
    // create one.
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    const std::string deviceId = DeviceSecret::Get(m.GetWorld());
    auto login = co_await m.Backend().LogInWithDevice(deviceId, displayName);
    if (login.error)
        co_return FirstRequestFailed(*login.error);
    const bool created = login.value.newlyCreated;
    // An existing guest keeps the name it has.
    std::string recommendedName = created ? displayName : std::string();
    co_return co_await Continue(LoginMethod::Guest, login.value.playerId, recommendedName, NO_AVATAR,
                                created);
}

LogInChain::Step LogInChain::AsEmailUser(std::string email, std::string password) {
    BackendManager& m = _manager;
    // Stored before the request, unlike in Registration, so the typed values are kept even when
    // the log-in fails. The method itself is not set to Email until Continue has the realtime
    // token.
    BackendManager::SetLastEmail(email);
    BackendManager::SetLastPassword(password);
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    auto login = co_await m.Backend().LogInWithEmail(email, password);
    if (login.error)
        co_return FirstRequestFailed(*login.error);
    // An email log-in is passed on as an existing account, with the guest name as the recommended
    // one.
    co_return co_await Continue(LoginMethod::Email, login.value.playerId, BackendManager::GUEST_NAME,
                                NO_AVATAR, false);
}

LogInChain::Step LogInChain::Registration(std::string displayName, std::string email, std::string password) {
    BackendManager& m = _manager;
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    auto login = co_await m.Backend().Register(displayName, email, password);
    // On failure the remembered method and credentials stay those that last worked.
    if (login.error)
        co_return login.error;
    BackendManager::SetLastEmail(email);
    BackendManager::SetLastPassword(password);
    // A registration that succeeded has just made the account, so newlyCreated is true without
    // asking the answer.
    co_return co_await Continue(LoginMethod::Email, login.value.playerId, displayName, NO_AVATAR, true);
}

// Accepts null, for a manager that is gone after the wait; then, or when the manager reports no
// reason, the general text is used.
BackendError LogInChain::NoSocialToken(const SocialManager* social) {
    const std::string reason = social ? social->LastError() : "";
    return BackendError{"SocialLogInFailed", reason.empty() ? SOCIAL_FAILED : reason};
}

// Gives the token already held, if there is one, without opening the social log-in. Otherwise it
// waits until the manager delivers a result, which may be none.
Engine::SubTask<std::optional<SocialAccessToken>> LogInChain::SocialToken(SocialManager& social) {
    if (auto token = social.AccessToken())
        co_return token;
    // The token the social log-in gives is used as it is: asking the SDK again could go round
    // forever when it never exposes one.
    Engine::Completion<std::optional<SocialAccessToken>> logIn(
        [&social](auto deliver) { social.LogIn(deliver); });
    co_return co_await logIn;
}

LogInChain::Step LogInChain::WithSocial() {
    BackendManager& m = _manager;
    m._debugMessage = "LogInWithSocial";
    SocialManager* social = SocialManager::Instance(m.GetWorld());
    if (!social) {
        m._debugMessage = "LogInWithSocial Failed";
        co_return BackendError{"SocialUnavailable", "The social network is not available."};
    }
    if (!social->AccessToken())
        m._debugMessage = "Try LogIn Social Manager";
    // The manager may be destroyed while the log-in is awaited, so afterwards it is reached
    // through this handle and not through the raw pointer.
    auto handle = Engine::HandleOf(social);
    const auto token = co_await SocialToken(*social);
    if (!token) {
        m._debugMessage = "LogInWithSocial Failed";
        co_return NoSocialToken(handle.Get());
    }
    co_return co_await WithSocialToken(*token);
}

// The shared second half of WithSocial and ConnectSocial, for when a token is at hand. A refusal
// goes through FirstRequestFailed here, while a missing token in WithSocial leaves the remembered
// method as it was.
LogInChain::Step LogInChain::WithSocialToken(SocialAccessToken token) {
    BackendManager& m = _manager;
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    m._debugMessage = "LogInWithSocial With AccessToke";
    auto login = co_await m.Backend().LogInWithSocial(token.TokenString);
    if (login.error) {
        m._debugMessage = "LogInWithSocial With AccessToken Failed!";
        co_return FirstRequestFailed(*login.error);
    }
    m._debugMessage = "Request For Realtime Token";
    // Looked up again after the request; without a manager the recommended name is empty and the
    // log-in goes on.
    SocialManager* social = SocialManager::Instance(m.GetWorld());
    const std::string name = social ? social->FullName() : std::string();
    const std::string avatarUrl = SocialManager::BuildAvatarUrl(m.GetWorld(), token.UserId);
    co_return co_await Continue(LoginMethod::Social, login.value.playerId, name, avatarUrl,
                                login.value.newlyCreated);
}

// Links first, then updates the name, then runs the whole social log-in with the same token. An
// error at one step ends the chain there, and what the earlier steps did is not undone: a failed
// rename leaves the account linked.
LogInChain::Step LogInChain::ConnectSocial() {
    BackendManager& m = _manager;
    SocialManager* social = SocialManager::Instance(m.GetWorld());
    if (!social) {
        const BackendError error{"SocialUnavailable", "The social network is not available."};
        co_return co_await m.Later(error);
    }
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    auto handle = Engine::HandleOf(social);
    const auto token = co_await SocialToken(*social);
    if (!token)
        co_return NoSocialToken(handle.Get());
    // Checked a second time because the service may have gone while the social log-in was awaited.
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    if (auto error = co_await m.Backend().LinkSocial(token->TokenString))
        co_return error;
    SocialManager* current = SocialManager::Instance(m.GetWorld());
    // A social profile without a name never blanks the player's name.
    const std::string name = BackendManager::Trimmed(current ? current->FullName() : std::string());
    if (!name.empty())
        if (auto error = co_await m._profile->DisplayName(name))
            co_return error;
    // Going through the full log-in also makes Social the remembered method, so a later Repeat
    // uses it.
    co_return co_await WithSocialToken(*token);
}

// Refuses when the player is logged in already; otherwise the remembered method chooses the entry,
// and the email case takes its credentials from the stored ones.
LogInChain::Step LogInChain::Repeat() {
    BackendManager& m = _manager;
    if (m._isLogIn) {
        const BackendError error{"AlreadyLoggedIn", "The player is already logged in."};
        co_return co_await m.Later(error);
    }
    switch (BackendManager::LastLogInMethod()) {
        case LoginMethod::Guest: {
            const std::string typedName;  // an automatic repeat types no name
            co_return co_await AsGuest(typedName);
        }
        case LoginMethod::Social:
            co_return co_await WithSocial();
        case LoginMethod::Email: {
            std::string email = BackendManager::LastEmail();
            std::string password = BackendManager::LastPassword();
            co_return co_await AsEmailUser(email, password);
        }
        case LoginMethod::None:
            break;
    }
    {
        const BackendError error{"NoLogInMethod", "There is no earlier log-in to repeat."};
        co_return co_await m.Later(error);
    }
}

// The order decides what a failure leaves behind. Without a realtime token the previously
// remembered method stays; once the token is there the method is recorded, so an error in
// LoadPlayer still lets Repeat try the same log-in.
LogInChain::Step LogInChain::Continue(LoginMethod method, std::string playerId, std::string recommendedName,
                                      std::string avatarUrl, bool newlyCreated) {
    BackendManager& m = _manager;
    // A new ticket: the coin writes of the session before it no longer count.
    m._coins->BeginSession(m._playerStats.Coins());
    if (auto error = co_await RealtimeToken(playerId))
        co_return error;
    m.SetMLoginMethod(method);
    co_return co_await LoadPlayer(playerId, recommendedName, avatarUrl, newlyCreated);
}

// Fetches the token and passes it on with the player's id. The authentication it starts is not
// awaited, so success here means that the token was received.
LogInChain::Step LogInChain::RealtimeToken(std::string playerId) {
    BackendManager& m = _manager;
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    m._debugMessage = "RequestRealtimeToken";
    auto token = co_await m.Backend().GetRealtimeToken();
    if (token.error) {
        m._debugMessage = "RequestRealtimeToken Failed";
        co_return token.error;
    }
    m._debugMessage = "Success RequestRealtimeToken";
    m.AuthenticateWithRealtime(playerId, token.value);
    co_return std::nullopt;
}

// Loads the profile before filling in its details, and an error in either one returns before the
// logged-in flag is set.
LogInChain::Step LogInChain::LoadPlayer(std::string playerId, std::string recommendedName,
                                        std::string avatarUrl, bool newlyCreated) {
    BackendManager& m = _manager;
    // Not waited for.
    if (const std::string token = PrefManager::Token(); !token.empty())
        m.UpdatePushToken(token, nullptr);
    if (auto error = co_await m._profile->Load(playerId))
        co_return error;
    // The recommended name and picture come from the log-in entry: a guest that already existed
    // arrives here with both empty, a new one with the typed name.
    if (auto error = co_await m._profile->FillDetails(recommendedName, avatarUrl, newlyCreated))
        co_return error;
    // Its failure does not stop the log-in.
    co_await TitleData();
    // Reached only after both profile steps have succeeded; Repeat refuses from here on while the
    // flag stays set.
    m.SetIsLogIn(true);
    co_return std::nullopt;
}

// Turns the callback of TitleDataCache::Load into something to wait for. The manager's _fakeUsers
// is handed over as well, since those players have no place in the cache.
LogInChain::Step LogInChain::TitleData() {
    BackendManager& m = _manager;
    if (!m.Service())
        co_return co_await m.OfflineAnswer();
    Engine::Completion<std::optional<BackendError>> load(
        [&m](auto deliver) { TitleDataCache::Load(m.GetWorld(), *m.Service(), m._fakeUsers, deliver); });
    co_return co_await load;
}
