/*
 * Turns the callback-style calls of BackendService into objects a coroutine can co_await. Each
 * request method packs its arguments and the service's address into a small lambda and hands it to
 * Ask, or to Finish when the request has no result. Those two wrap the lambda in an
 * Engine::Completion, whose deliver function is fed from the service's callback. The class keeps
 * no state of its own beyond the reference to the service.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend_result.h"
#include "platform/backend/backend_service.h"
#include "platform/engine/completion.h"

// The backend service's requests as awaitables for frame tasks:
//   auto login = co_await AwaitedBackend(service).LogInWithEmail(email, password);
//   if (login.error) ...; else use login.value
// Each resumes the task on the main queue when the service completes (see Engine::Completion);
// requests without a result give the error alone. The service must outlive the answer, as it
// does for any request: a world holds it.
class AwaitedBackend {
  public:
    // A Request yields error and value together, while a Done yields just the optional error, so
    // an empty optional there means success and a true test means failure.
    template <class T>
    using Request = Engine::Completion<BackendResult<T>>;
    using Done = Engine::Completion<std::optional<BackendError>>;

    explicit AwaitedBackend(BackendService& service) : _service(service) {}

    // The strings are taken by value and copied into the lambda, so the request doesn't depend on
    // the caller's variables. The lambda captures the service's address through s instead of this,
    // so a temporary AwaitedBackend may be gone before the answer comes.
    Request<BackendLogin> LogInWithDevice(std::string deviceId, std::string displayName) {
        return Ask<BackendLogin>(
            [=, s = &_service](auto completed) { s->LogInWithDevice(deviceId, displayName, completed); });
    }
    Request<BackendLogin> LogInWithEmail(std::string email, std::string password) {
        return Ask<BackendLogin>(
            [=, s = &_service](auto completed) { s->LogInWithEmail(email, password, completed); });
    }
    Request<BackendLogin> Register(std::string displayName, std::string email, std::string password) {
        return Ask<BackendLogin>(
            [=, s = &_service](auto completed) { s->Register(displayName, email, password, completed); });
    }
    Request<BackendLogin> LogInWithSocial(std::string accessToken) {
        return Ask<BackendLogin>(
            [=, s = &_service](auto completed) { s->LogInWithSocial(accessToken, completed); });
    }
    Done LinkSocial(std::string accessToken) {
        return Finish([=, s = &_service](auto completed) { s->LinkSocial(accessToken, completed); });
    }
    Request<std::string> GetRealtimeToken() {
        return Ask<std::string>([s = &_service](auto completed) { s->GetRealtimeToken(completed); });
    }
    Request<BackendPlayerInfo> GetPlayerInfo(std::string playerId) {
        return Ask<BackendPlayerInfo>(
            [=, s = &_service](auto completed) { s->GetPlayerInfo(playerId, completed); });
    }
    // A write ignored as older than an applied one comes back with no error and value false, so a
    // caller that cares must look at both.
    Request<bool> UpdateStatistics(std::map<std::string, std::int64_t> statistics,
                                   std::optional<std::int64_t> sequence) {
        return Ask<bool>(
            [=, s = &_service](auto completed) { s->UpdateStatistics(statistics, sequence, completed); });
    }
    Done UpdateUserData(std::map<std::string, std::string> data) {
        return Finish([=, s = &_service](auto completed) { s->UpdateUserData(data, completed); });
    }
    Done UpdateDisplayName(std::string displayName) {
        return Finish([=, s = &_service](auto completed) { s->UpdateDisplayName(displayName, completed); });
    }
    Done UpdateAvatarUrl(std::string avatarUrl) {
        return Finish([=, s = &_service](auto completed) { s->UpdateAvatarUrl(avatarUrl, completed); });
    }
    Request<BackendLeaderboard> GetLeaderboard(std::string statistic, int start, int max) {
        return Ask<BackendLeaderboard>(
            [=, s = &_service](auto completed) { s->GetLeaderboard(statistic, start, max, completed); });
    }
    Request<std::vector<BackendFriend>> GetFriends() {
        return Ask<std::vector<BackendFriend>>([s = &_service](auto completed) { s->GetFriends(completed); });
    }
    // Title data reports its failure as the backend error, like every other request.
    Request<TitleDataSource::Result> GetTitleData(std::vector<std::string> keys) {
        return Ask<TitleDataSource::Result>([=, s = &_service](auto completed) {
            // This callback takes a single result with the error inside, unlike the (error,
            // result) pair that Ask expects. The error is passed on separately, and the whole
            // result still becomes the value.
            s->GetTitleData(keys, [completed](const TitleDataSource::Result& result) {
                completed(result.error, result);
            });
        });
    }

  private:
    // Turns the service's (error, result) completion into one answer for the task.
    template <class T, class Send>
    static Request<T> Ask(Send send) {
        // T can't be deduced from send, so callers name it explicitly.
        return Request<T>([send](typename Request<T>::Deliver deliver) {
            send([deliver](const std::optional<BackendError>& error, const T& result) {
                // Both parts are copied because the callback only gets references. On an error,
                // value is whatever the service passed along, so read error first.
                deliver(BackendResult<T>{error, result});
            });
        });
    }
    template <class Send>
    static Done Finish(Send send) {
        // The same bridge as Ask for callbacks that carry no result.
        return Done([send](Done::Deliver deliver) {
            send([deliver](const std::optional<BackendError>& error) { deliver(error); });
        });
    }

    BackendService& _service;
};
