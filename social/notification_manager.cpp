/*
 * Each method looks the notification service up in the world again instead of keeping a pointer,
 * and copes with finding none: registering and cancelling then do nothing, while scheduling leaves
 * a log line with the title. Registration runs from OnInit because a notification carries only a
 * channel id, not the channel's name or description.
 */
#include "social/notification_manager.h"

#include "platform/engine/log.h"
#include "platform/notifications/local_notifications.h"

void NotificationManager::OnInit() {
    CreateNotificationChannels();
}

void NotificationManager::CreateNotificationChannels() {
    auto* service = GetWorld().GetService<Notifications::LocalNotifications>();
    if (!service)
        return;
    service->RegisterChannel({IMPORTANT_CHANNEL_ID, "Important Channel", 4, "Important notifications"});
    service->RegisterChannel({SILENT_CHANNEL_ID, "Normal Channel", 3, "Normal notifications"});
}

void NotificationManager::ScheduleNotification(const std::string& title, const std::string& message,
                                               std::chrono::system_clock::time_point date,
                                               const std::string& channelId) {
    auto* service = GetWorld().GetService<Notifications::LocalNotifications>();
    // An empty id, the default argument, becomes "ImportantNotifications"; another id is passed on
    // as it is.
    const std::string channel = channelId.empty() ? IMPORTANT_CHANNEL_ID : channelId;
    if (!service) {
        GetWorld().GetLog().Write("Notification not shown (no notification service): " + title);
        return;
    }
    service->Send({title, message, date, channel});
}

void NotificationManager::CancelAllNotification() {
    if (auto* service = GetWorld().GetService<Notifications::LocalNotifications>())
        service->CancelAll();
}
