/*
 * Serves the store in two parts: Products answers without a session, while Handle needs one and
 * passes it to each store call it makes. A route checks the method first, then reads the body if
 * it has one, then calls the SandboxStore and turns the result into JSON. Refusals leave as
 * ServiceError exceptions, so a request refused for its method never reaches the store.
 */
#include "server/store_routes.h"

#include <nlohmann/json.hpp>

#include "platform/engine/enum_text.h"
#include "server/json_body.h"
#include "services/server_services.h"
#include "services/service_error.h"
#include "services/store/sandbox_store.h"

namespace Tavrin::Server {

using Services::ErrorCode;
using Services::ServiceError;
using Json = nlohmann::ordered_json;

namespace {

ApiResponse JsonResponse(const Json& json) {
    return {200, "application/json", json.dump(-1, ' ', false, Json::error_handler_t::replace), "", ""};
}

// Shared by the purchase and pending answers, so both list a purchase in the same form; no
// purchases give [], not null.
Json PurchasesJson(const std::vector<Services::StorePurchase>& purchases) {
    Json list = Json::array();
    for (const auto& purchase : purchases)
        list.push_back({{"transactionId", purchase.transactionId}, {"productId", purchase.productId}});
    return list;
}

void Require(const ApiRequest& request, const char* method) {
    if (request.method != method)
        throw ServiceError(ErrorCode::MethodNotAllowed, std::string("Use ") + method + ".");
}

}  // namespace

// The store is borrowed, not owned: the services must outlive these routes.
StoreRoutes::StoreRoutes(Services::ServerServices& services) : _store(&services.GetStore()) {}

StoreRoutes::~StoreRoutes() = default;

ApiResponse StoreRoutes::Products(const ApiRequest& request) const {
    Require(request, "GET");
    Json products = Json::array();
    for (const auto& product : _store->Products())
        products.push_back(
            {{"productId", product.productId}, {"price", product.price}, {"value", product.value}});
    return JsonResponse({{"products", products}});
}

ApiResponse StoreRoutes::Handle(const ApiRequest& request, const Services::Session& session) const {
    const std::string& path = request.path;
    if (path == "/api/store/purchase") {
        Require(request, "POST");
        JsonBody body(request.body);
        // The sandbox plays out what the client asks; a plain purchase succeeds.
        const std::string outcomeName = body.OptionalText("outcome");
        // No name means Purchased; an unknown one gives an empty optional, which is refused below
        // before the store is called.
        const auto outcome = outcomeName.empty() ? std::optional(Services::SandboxOutcome::Purchased)
                                                 : Engine::Parse<Services::SandboxOutcome>(outcomeName);
        if (!outcome)
            throw ServiceError(ErrorCode::InvalidRequest, "Unknown purchase outcome.");
        auto made = _store->Purchase(session, body.Text("productId"), *outcome);
        return JsonResponse(
            {{"outcome", std::string(Engine::ToString(*outcome))}, {"purchases", PurchasesJson(made)}});
    }
    if (path == "/api/store/pending") {
        Require(request, "GET");
        return JsonResponse({{"purchases", PurchasesJson(_store->Pending(session))}});
    }
    if (path == "/api/store/consume") {
        Require(request, "POST");
        JsonBody body(request.body);
        Services::StoreConsumeOptions options;
        // Crediting is the default: a client has to send false to consume without it.
        options.credit = body.OptionalBool("credit", true);
        options.sequence = body.OptionalInteger("sequence");
        const auto done = _store->Consume(session, body.Text("transactionId"), options);
        return JsonResponse({{"consumed", done.consumed}, {"coins", done.coins}});
    }
    // The PRODUCTS path would end here too: it is matched by no branch above, because Products
    // answers it without a session.
    throw ServiceError(ErrorCode::NotFound, "No such address.");
}

}  // namespace Tavrin::Server
