#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/notifications/local_notifications.h"

namespace Engine {
class Log;
}

namespace Notifications {

// Notifications inside the game, for a desktop without a notification service (and for tests):
// each one becomes a log line and goes to the toast the game shows, if it set one. Keeps what
// it was given, so tests can read it.
class ToastNotifications : public LocalNotifications {
  public:
    using Toast = std::function<void(const LocalNotification& notification)>;

    explicit ToastNotifications(Engine::Log& log) : _log(log) {}

    void SetToast(Toast toast) { _toast = std::move(toast); }
    void RegisterChannel(const NotificationChannel& channel) override;
    void Send(const LocalNotification& notification) override;
    void CancelAll() override { _posted.clear(); }

    const std::vector<NotificationChannel>& Channels() const { return _channels; }
    const std::vector<LocalNotification>& Posted() const { return _posted; }

  private:
    Engine::Log& _log;
    Toast _toast;
    std::vector<NotificationChannel> _channels;
    std::vector<LocalNotification> _posted;
};

}  // namespace Notifications
