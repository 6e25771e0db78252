#pragma once
// The purchase service over tavrin-server's sandbox store (/api/store/...). Requests go out on the
// web client's network thread; answers are read and completed on the main thread. A server that
// goes away answers as an error, never as a purchase.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/fwd.h"
#include "platform/purchases/purchase_service.h"

class MainQueueLink;
class WebClient;

class HttpPurchases : public PurchaseService {
  public:
    // baseUrl as for the backend; ticket: the backend adapter's current session ticket.
    HttpPurchases(Engine::MainQueue& queue, std::shared_ptr<WebClient> web, std::string baseUrl,
                  std::function<std::string()> ticket);
    ~HttpPurchases() override;
    void GetProducts(Completed<std::vector<PurchaseProduct>> completed) override;
    void Purchase(const std::string& productId, Completed<PurchaseResult> completed) override;
    void GetPending(Completed<std::vector<PurchaseRecord>> completed) override;
    void Consume(const std::string& transactionId, const ConsumeRequest& request,
                 Completed<ConsumeResult> completed) override;

  private:
    using Answered = std::function<void(const std::optional<BackendError>& error, const std::string& body)>;
    void Call(const std::string& method, const std::string& path, const std::string& body, Answered answered);

    std::shared_ptr<MainQueueLink> _link;
    std::shared_ptr<WebClient> _web;
    std::string _baseUrl;
    std::function<std::string()> _ticket;
};
