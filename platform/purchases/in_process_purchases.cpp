/*
 * Answers purchase calls straight from the store object in this process. Each operation wraps its
 * store call in a function and gives it to Run, which executes it before returning, catches what
 * it throws and posts the completion to the main queue. Apart from the product list, the
 * operations first turn the current ticket into a session, and a missing login surfaces as an
 * ordinary error in the completion.
 */
#include "platform/purchases/in_process_purchases.h"

#include "platform/engine/main_queue.h"
#include "services/server_services.h"
#include "services/service_error.h"
#include "services/sessions.h"
#include "services/store/sandbox_store.h"

using Tavrin::Services::ErrorCode;
using Tavrin::Services::SandboxOutcome;
using Tavrin::Services::ServiceError;

namespace {

// Rethrows the stored exception to sort it by type. A ServiceError keeps its code name and message
// for the player, while other standard exceptions become a general InternalError that does not
// show their text.
BackendError ErrorOf(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const ServiceError& error) {
        return {std::string(ServiceError::CodeName(error.Code())), error.what()};
    } catch (const std::exception&) {
        return {"InternalError", "Something went wrong on the server. Please try again."};
    }
}

std::vector<PurchaseRecord> Records(const std::vector<Tavrin::Services::StorePurchase>& purchases) {
    std::vector<PurchaseRecord> records;
    for (const auto& purchase : purchases)
        records.push_back({purchase.transactionId, purchase.productId});
    return records;
}

}  // namespace

InProcessPurchases::InProcessPurchases(Engine::MainQueue& queue, Tavrin::Services::ServerServices& services,
                                       std::function<std::string()> ticket)
    : _queue(queue), _services(services), _ticket(std::move(ticket)), _store(&services.GetStore()) {}

InProcessPurchases::~InProcessPurchases() = default;

// T must be default-constructible: when the work throws, the assignment does not happen and the
// completion receives the error with an empty T.
template <class T>
void InProcessPurchases::Run(std::function<T()> work, Completed<T> completed) {
    std::optional<BackendError> error;
    T result{};
    try {
        result = work();
    } catch (...) {
        error = ErrorOf(std::current_exception());
    }
    // The completion goes through the queue even though the result is already there, so callers
    // get the same order as with a networked service. The task owns the callback, error and result
    // and does not refer to this object.
    _queue.Post([completed = std::move(completed), error = std::move(error), result = std::move(result)] {
        if (completed)
            completed(error, result);
    });
}

// Throws instead of returning an empty session, so it has to be called inside the work given to
// Run, which turns the exception into the completion's error.
Tavrin::Services::Session InProcessPurchases::CurrentSession() const {
    const std::string ticket = _ticket ? _ticket() : std::string();
    if (ticket.empty())
        throw ServiceError(ErrorCode::NotAuthenticated, "Please log in first.");
    return _services.GetSessions().Authenticate(ticket);
}

void InProcessPurchases::GetProducts(Completed<std::vector<PurchaseProduct>> completed) {
    Run<std::vector<PurchaseProduct>>(
        [this] {
            std::vector<PurchaseProduct> products;
            // No session is asked for here, so the products can be listed while logged out.
            for (const auto& product : _store->Products())
                products.push_back({product.productId, product.price, product.value});
            return products;
        },
        std::move(completed));
}

void InProcessPurchases::Purchase(const std::string& productId, Completed<PurchaseResult> completed) {
    const PurchaseOutcome outcome = _sandboxOutcome;
    Run<PurchaseResult>(
        [this, productId, outcome] {
            // The two enums are matched by name rather than cast, so their numeric values need not
            // agree; what is neither Purchased nor Cancelled plays as Failed.
            const SandboxOutcome played = outcome == PurchaseOutcome::Purchased   ? SandboxOutcome::Purchased
                                          : outcome == PurchaseOutcome::Cancelled ? SandboxOutcome::Cancelled
                                                                                  : SandboxOutcome::Failed;
            // The session is an argument of the store call, so a failed login check throws before
            // the store is entered and nothing is bought.
            auto purchases = _store->Purchase(CurrentSession(), productId, played);
            // The outcome reported is the one that was asked for. A store call that throws does
            // not get here and is reported as an error instead.
            return PurchaseResult{outcome, Records(purchases)};
        },
        std::move(completed));
}

void InProcessPurchases::GetPending(Completed<std::vector<PurchaseRecord>> completed) {
    Run<std::vector<PurchaseRecord>>([this] { return Records(_store->Pending(CurrentSession())); },
                                     std::move(completed));
}

void InProcessPurchases::Consume(const std::string& transactionId, const ConsumeRequest& request,
                                 Completed<ConsumeResult> completed) {
    Run<ConsumeResult>(
        [this, transactionId, request] {
            // An absent sequence is passed on as absent, not as 0, so the store can tell the two
            // apart.
            const auto done = _store->Consume(CurrentSession(), transactionId,
                                              {.credit = request.credit, .sequence = request.sequence});
            return ConsumeResult{done.consumed, done.coins};
        },
        std::move(completed));
}
