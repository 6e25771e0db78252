#pragma once
// The purchase service without sockets: every call runs the server's sandbox store at once for
// the session of a ticket and posts its completion to the main queue. The services must outlive
// it.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/fwd.h"
#include "platform/purchases/purchase_service.h"

namespace Tavrin::Services {
class ServerServices;
class SandboxStore;
struct Session;
}  // namespace Tavrin::Services

class InProcessPurchases : public PurchaseService {
  public:
    // ticket: the current session ticket of the backend adapter (empty while logged out).
    InProcessPurchases(Engine::MainQueue& queue, Tavrin::Services::ServerServices& services,
                       std::function<std::string()> ticket);
    ~InProcessPurchases() override;
    void GetProducts(Completed<std::vector<PurchaseProduct>> completed) override;
    void Purchase(const std::string& productId, Completed<PurchaseResult> completed) override;
    void GetPending(Completed<std::vector<PurchaseRecord>> completed) override;
    void Consume(const std::string& transactionId, const ConsumeRequest& request,
                 Completed<ConsumeResult> completed) override;

  private:
    template <class T>
    void Run(std::function<T()> work, Completed<T> completed);
    Tavrin::Services::Session CurrentSession() const;

    Engine::MainQueue& _queue;
    Tavrin::Services::ServerServices& _services;
    std::function<std::string()> _ticket;
    Tavrin::Services::SandboxStore* _store;
};
