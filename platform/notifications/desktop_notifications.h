#pragma once
#include <memory>
#include <string>

#include "platform/notifications/local_notifications.h"
#include "platform/notifications/toast_notifications.h"

namespace Notifications {

// The desktop's notification service (freedesktop notifications through libnotify), falling back
// to the in-game toast: without a session bus or a notification daemon every call fails, and
// from the first failure on the toast takes over for the rest of the run. That is no error: a
// machine without a desktop simply has no such service.
class DesktopNotifications : public LocalNotifications {
  public:
    explicit DesktopNotifications(Engine::Log& log);
    ~DesktopNotifications() override;

    ToastNotifications& Fallback() { return _fallback; }
    bool Available() const { return _available; }

    void RegisterChannel(const NotificationChannel& channel) override;
    void Send(const LocalNotification& notification) override;
    void CancelAll() override;

  private:
    void GiveUp(const std::string& why);

    Engine::Log& _log;
    ToastNotifications _fallback;
    bool _available = false;
};

}  // namespace Notifications
