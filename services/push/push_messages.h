#pragma once
// The push messages an operator sends, kept in the database so that the admin command reaches
// every running server: each server's push endpoint reads the ones newer than it has seen.
// Owned by whoever sends or serves them; safe from several threads, as the storage is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/push/push_message.h"

namespace Tavrin::Services {

class Storage;

class PushMessages {
  public:
    explicit PushMessages(Storage& storage) : _storage(storage) {}

    // Stores the message and returns it with its id.
    PushMessage Post(const std::string& title, const std::string& body, const std::string& channelId,
                     std::int64_t sentAt);
    // The messages with an id above `afterId`, oldest first.
    std::vector<PushMessage> After(std::int64_t afterId) const;
    std::optional<PushMessage> Latest() const;

  private:
    Storage& _storage;
};

}  // namespace Tavrin::Services
