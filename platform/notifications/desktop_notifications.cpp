/*
 * Posts each notification to the desktop through libnotify and hands it to the in-game toast once
 * the desktop has failed. The constructor settles whether the library is usable, and a later
 * failed post turns it off through GiveUp, with no way back on. Channels live in the toast alone,
 * where Send looks up how urgent a post is.
 */
#include "platform/notifications/desktop_notifications.h"

#include <libnotify/notify.h>

#include "platform/engine/log.h"

namespace Notifications {

DesktopNotifications::DesktopNotifications(Engine::Log& log) : _log(log), _fallback(log) {
    // Another instance may have started the library already, so it is initialised only when it is
    // not yet up.
    _available = notify_is_initted() || notify_init("Tavrin");
    if (!_available)
        GiveUp("the notification library did not start");
}

DesktopNotifications::~DesktopNotifications() {
    // notify_uninit is process-wide and other worlds may still post; the library is left up.
}

void DesktopNotifications::GiveUp(const std::string& why) {
    _available = false;
    _log.Write("Desktop notifications unavailable (" + why + "); showing them in the game");
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
    // The desktop has no channels; the toast keeps them for the urgency of what is posted.
    _fallback.RegisterChannel(channel);
}

void DesktopNotifications::Send(const LocalNotification& notification) {
    if (!_available)
        return _fallback.Send(notification);
    NotifyNotification* shown =
        notify_notification_new(notification.title.c_str(), notification.text.c_str(), "org.tavrin.Tavrin");
    // A channel that was not registered counts as 3, which gives normal urgency; one registered
    // with 4 gives critical.
    int importance = 3;
    for (const auto& channel : _fallback.Channels())
        if (channel.id == notification.channelId)
            importance = channel.importance;
    notify_notification_set_urgency(shown, importance >= 4 ? NOTIFY_URGENCY_CRITICAL : NOTIFY_URGENCY_NORMAL);
    GError* error = nullptr;
    const bool ok = notify_notification_show(shown, &error);
    g_object_unref(G_OBJECT(shown));
    // The message is copied into the log line before the error is freed, and the notification that
    // failed goes to the toast so that it is not lost.
    if (!ok || error) {
        GiveUp(error ? error->message : "no answer");
        if (error)
            g_error_free(error);
        _fallback.Send(notification);
    }
}

void DesktopNotifications::CancelAll() {
    _fallback.CancelAll();
}

}  // namespace Notifications
