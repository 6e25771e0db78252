/*
 * Keeps channels and posted notifications in memory, and turns each post into a log line and a
 * call of the toast if one is set.
 */
#include "platform/notifications/toast_notifications.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace Notifications {

void ToastNotifications::RegisterChannel(const NotificationChannel& channel) {
    // Registering an id again replaces the entry in place, so the list holds an id at most once.
    auto same = std::find_if(_channels.begin(), _channels.end(),
                             [&](const NotificationChannel& known) { return known.id == channel.id; });
    if (same != _channels.end())
        *same = channel;
    else
        _channels.push_back(channel);
}

void ToastNotifications::Send(const LocalNotification& notification) {
    // Recorded before the toast runs, so a toast that reads Posted already finds this notification
    // there.
    _posted.push_back(notification);
    _log.Write("Notification [" + notification.channelId + "] " + notification.title + ": " +
               notification.text);
    if (_toast)
        _toast(notification);
}

}  // namespace Notifications
