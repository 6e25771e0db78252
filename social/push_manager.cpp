/*
 * Ties the push service to the game: tokens are stored and passed to the backend, pushed messages
 * become local notifications, and a lost subscription is taken up again after a pause. Start
 * subscribes with the stored token, and OnEnable makes this object the listener for what follows.
 */
#include "social/push_manager.h"

#include "backend/backend_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/push/push_messaging.h"
#include "social/messenger_manager.h"
#include "social/notification_manager.h"

namespace {

constexpr const char* TOKEN_KEY = "Token";

}  // namespace

std::string PushManager::Token(Engine::World& world) {
    return world.Prefs().GetString(TOKEN_KEY, "");
}

void PushManager::SetToken(Engine::World& world, const std::string& token) {
    // An empty token is ignored, so the last usable one stays stored.
    if (!token.empty())
        world.Prefs().SetString(TOKEN_KEY, token);
}

void PushManager::OnEnable() {
    if (auto* service = GetWorld().GetService<Push::PushMessaging>())
        service->SetListener(this);
}

void PushManager::OnDisable() {
    if (auto* service = GetWorld().GetService<Push::PushMessaging>())
        service->SetListener(nullptr);
}

void PushManager::Start() {
    auto* service = GetWorld().GetService<Push::PushMessaging>();
    if (!service)
        return;
    service->CheckDependencies([](bool) {});
    service->Subscribe(TOPIC, Token(GetWorld()));
}

void PushManager::OnTokenReceived(const std::string& token) {
    // A token ends the run of failures, so the next loss starts again from the shortest pause.
    _attempt = 0;
    SetToken(GetWorld(), token);
    // Without a log-in the stored token goes to the backend with the next one.
    if (BackendManager* backend = BackendManager::Instance(GetWorld()); backend && backend->IsLogIn())
        backend->UpdatePushToken(Token(GetWorld()), [](const auto&) {});
}

void PushManager::OnMessageReceived(const Push::PushNotification& notification) {
    if (NotificationManager* notifications = NotificationManager::Instance(GetWorld()))
        notifications->ScheduleNotification(notification.title, notification.body,
                                            GetWorld().GetClock().LocalNow(), notification.channelId);
}

void PushManager::OnDisconnected(const std::string& reason) {
    // One pause at a time: further losses reported meanwhile neither start a second coroutine nor
    // lengthen the next pause.
    if (_resubscribing)
        return;
    const double delay = MessengerManager::ReconnectDelay(_attempt++);
    GetWorld().GetLog().Write("Push subscription lost (" + reason + "); subscribing again in " +
                              std::to_string(static_cast<int>(delay)) + " s");
    _resubscribing = true;
    StartCoroutine(Resubscribe(delay));
}

Engine::Task PushManager::Resubscribe(double delay) {
    Engine::WaitForSecondsRealtime pause{delay};
    co_await pause;
    // Cleared before subscribing, so a loss reported during that call can already plan the next
    // attempt. The service is looked up afresh because it may have changed during the pause.
    _resubscribing = false;
    if (auto* service = GetWorld().GetService<Push::PushMessaging>())
        service->Subscribe(TOPIC, Token(GetWorld()));
}
