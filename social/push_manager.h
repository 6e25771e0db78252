#pragma once
#include <string>

#include "platform/engine/singleton.h"
#include "platform/engine/task.h"
#include "platform/push/push_listener.h"

// Subscribes the device to the topic of all players with its push token, keeps the token on the
// device and in the player's backend data, and re-posts every push message as a local
// notification (on the desktop too: here it is the only way an operator reaches the players). A
// dropped subscription is made again with growing pauses. One per world for the whole run.
class PushManager : public Engine::Singleton<PushManager>, public Push::PushListener {
  public:
    static constexpr const char* TOPIC = "/topics/all";

    // The device's push token (the preference "Token"); an empty one never replaces it.
    static std::string Token(Engine::World& world);
    static void SetToken(Engine::World& world, const std::string& token);

    void OnTokenReceived(const std::string& token) override;
    void OnMessageReceived(const Push::PushNotification& notification) override;
    void OnDisconnected(const std::string& reason) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    Engine::Task Resubscribe(double delay);

    int _attempt = 0;
    bool _resubscribing = false;
};
