#pragma once
#include <chrono>
#include <string>

#include "platform/engine/singleton.h"

// Sets up the game's two local notification channels once per run and posts and cancels local
// notifications through the world's Notifications::LocalNotifications. One per world for the
// whole run; without the service it only logs.
class NotificationManager : public Engine::Singleton<NotificationManager> {
  public:
    static constexpr const char* IMPORTANT_CHANNEL_ID = "ImportantNotifications";
    static constexpr const char* SILENT_CHANNEL_ID = "DefaultNotifications";

    void CreateNotificationChannels();
    // On the important channel when `channelId` is empty.
    void ScheduleNotification(const std::string& title, const std::string& message,
                              std::chrono::system_clock::time_point date, const std::string& channelId = "");
    void CancelAllNotification();

  protected:
    void OnInit() override;
};
