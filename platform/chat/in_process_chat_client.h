#pragma once
#include <memory>

#include "platform/chat/frame_chat_client.h"
#include "platform/chat/in_process_chat_hub.h"

namespace Chat {

// The chat client of one world over an InProcessChatHub: the service's own logic without
// sockets, for tests and tools that run several clients in one process.
class InProcessChatClient : public FrameChatClient {
  public:
    explicit InProcessChatClient(std::shared_ptr<InProcessChatHub> hub, Clock clock = nullptr);
    ~InProcessChatClient() override;

    // The connection breaks as in a crash.
    void DropConnection();

  protected:
    void OpenLink() override;
    void CloseLink() override;
    void Transmit(std::string frame) override;

  private:
    std::shared_ptr<InProcessChatHub> _hub;
    InProcessChatHub::SessionId _session = 0;
    // Cut when the link closes, so a sink called later reaches nobody.
    std::shared_ptr<bool> _link;
};

}  // namespace Chat
