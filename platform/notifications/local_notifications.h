#pragma once
#include "platform/notifications/local_notification.h"
#include "platform/notifications/notification_channel.h"

namespace Notifications {

// The operating system's local notifications: channels, posting, cancelling. Called on the main
// thread. A world service, set by the client or a test.
class LocalNotifications {
  public:
    virtual ~LocalNotifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Send(const LocalNotification& notification) = 0;
    virtual void CancelAll() = 0;
};

}  // namespace Notifications
