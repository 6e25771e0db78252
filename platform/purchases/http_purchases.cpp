/*
 * Turns each purchase operation into one JSON request and its answer into a typed result. Call
 * builds the request, adds the session ticket and moves the web client's answer over to the main
 * queue. There Finish either passes the error on or parses the body with the reader the operation
 * supplied. A body that does not parse, or lacks a field the reader asks for, completes with the
 * InvalidResponse error and a default result.
 */
#include "platform/purchases/http_purchases.h"

#include <nlohmann/json.hpp>

#include "platform/backend/http_backend.h"
#include "platform/net/main_queue_link.h"
#include "platform/net/web_client.h"
#include "platform/net/web_request.h"

namespace {

using Json = nlohmann::json;

BackendError Unreadable() {
    return {"InvalidResponse", "The server sent an answer the game cannot read."};
}

// Throws when the list or a field of an item is missing or has the wrong type; Finish catches
// that, so one bad item rejects the whole answer instead of yielding a shorter list.
std::vector<PurchaseRecord> Records(const Json& list) {
    std::vector<PurchaseRecord> records;
    for (const auto& item : list.at("purchases"))
        records.push_back(
            {item.at("transactionId").get<std::string>(), item.at("productId").get<std::string>()});
    return records;
}

const char* OutcomeName(PurchaseOutcome outcome) {
    switch (outcome) {
        case PurchaseOutcome::Purchased:
            return "Purchased";
        case PurchaseOutcome::Cancelled:
            return "Cancelled";
        case PurchaseOutcome::Failed:
            break;
    }
    return "Failed";
}

// Reads a successful answer with `read`; an answer that does not read is an error, not a result.
template <class T>
void Finish(const std::optional<BackendError>& error, const std::string& body,
            const PurchaseService::Completed<T>& completed, const std::function<T(const Json&)>& read) {
    // The caller may pass no completion; the request has still been made, and its answer is
    // dropped here.
    if (!completed)
        return;
    if (error)
        return completed(error, T{});
    T result{};
    // Only the reading is inside the try. The completion is called outside it, so an exception
    // thrown by the caller's own code is not mistaken for an unreadable answer and the completion
    // is not called twice.
    try {
        result = read(Json::parse(body));
    } catch (const std::exception&) {
        return completed(Unreadable(), T{});
    }
    completed(std::nullopt, result);
}

}  // namespace

HttpPurchases::HttpPurchases(Engine::MainQueue& queue, std::shared_ptr<WebClient> web, std::string baseUrl,
                             std::function<std::string()> ticket)
    : _link(MainQueueLink::Make(queue)),
      _web(std::move(web)),
      _baseUrl(std::move(baseUrl)),
      _ticket(std::move(ticket)) {}

HttpPurchases::~HttpPurchases() {
    _link->Cut();
}

void HttpPurchases::Call(const std::string& method, const std::string& path, const std::string& body,
                         Answered answered) {
    WebRequest request;
    request.method = method;
    request.url = _baseUrl + path;
    request.body = body;
    // Asked for anew at each request, so a login or logout between two calls takes effect at once.
    // Without a ticket the request goes out with no Authorization header.
    const std::string ticket = _ticket ? _ticket() : std::string();
    if (!ticket.empty())
        request.headers.emplace_back("Authorization", "Bearer " + ticket);
    // The callback holds its own share of the link and does not capture this, because the answer
    // can come after this object is destroyed.
    _web->Send(std::move(request),
               [link = _link, answered = std::move(answered)](WebResponse response) mutable {
                   link->Post([answered = std::move(answered), response = std::move(response)] {
                       // Working out the error and parsing the body both happen inside the posted
                       // task, on the main thread rather than the network thread.
                       answered(HttpBackend::ErrorOf(response), response.body);
                   });
               });
}

void HttpPurchases::GetProducts(Completed<std::vector<PurchaseProduct>> completed) {
    Call("GET", "/api/store/products", "", [completed](const auto& error, const std::string& body) {
        Finish<std::vector<PurchaseProduct>>(error, body, completed, [](const Json& json) {
            std::vector<PurchaseProduct> products;
            for (const auto& item : json.at("products"))
                products.push_back({item.at("productId").get<std::string>(),
                                    item.at("price").get<std::string>(), item.at("value").get<long long>()});
            return products;
        });
    });
}

void HttpPurchases::Purchase(const std::string& productId, Completed<PurchaseResult> completed) {
    // The outcome set for the sandbox travels with the request, and the server's answer decides
    // what is reported back.
    const Json body{{"productId", productId}, {"outcome", OutcomeName(_sandboxOutcome)}};
    Call("POST", "/api/store/purchase", body.dump(), [completed](const auto& error, const std::string& text) {
        Finish<PurchaseResult>(error, text, completed, [](const Json& json) {
            const std::string outcome = json.at("outcome").get<std::string>();
            PurchaseResult result;
            // An outcome text other than the two known ones reads as Failed, so an unfamiliar
            // answer such as "Delayed" is not taken for a purchase.
            result.outcome = outcome == "Purchased"   ? PurchaseOutcome::Purchased
                             : outcome == "Cancelled" ? PurchaseOutcome::Cancelled
                                                      : PurchaseOutcome::Failed;
            // The list is required for each outcome: a cancelled answer without "purchases"
            // completes as InvalidResponse, not as Cancelled.
            result.purchases = Records(json);
            return result;
        });
    });
}

void HttpPurchases::GetPending(Completed<std::vector<PurchaseRecord>> completed) {
    Call("GET", "/api/store/pending", "", [completed](const auto& error, const std::string& body) {
        Finish<std::vector<PurchaseRecord>>(error, body, completed,
                                            [](const Json& json) { return Records(json); });
    });
}

void HttpPurchases::Consume(const std::string& transactionId, const ConsumeRequest& request,
                            Completed<ConsumeResult> completed) {
    Json body{{"transactionId", transactionId}, {"credit", request.credit}};
    // Left out of the body when not given. The test is for presence, not value, so a sequence of 0
    // is still sent.
    if (request.sequence)
        body["sequence"] = *request.sequence;
    Call("POST", "/api/store/consume", body.dump(), [completed](const auto& error, const std::string& text) {
        Finish<ConsumeResult>(error, text, completed, [](const Json& json) {
            return ConsumeResult{json.at("consumed").get<bool>(), json.at("coins").get<long long>()};
        });
    });
}
