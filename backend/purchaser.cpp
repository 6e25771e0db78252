/*
 * Takes a chip purchase from the request to the credited balance. The service's purchase answer
 * yields records; for each one the device's chips are first written to the account, then the
 * record is consumed, and the balance the server answers is adopted. Products have to be loaded
 * and the player logged in before this can start. A log-in loads the products or, once they are
 * loaded, resumes unfinished purchases through the same steps. Product ids in flight and
 * transaction ids being confirmed are kept in sets that stop duplicates, and waiting callers are
 * answered together by product id.
 */
#include "backend/purchaser.h"

#include <algorithm>
#include <sstream>

#include "backend/backend_manager.h"
#include "backend/player_stats.h"
#include "backend/pref_manager.h"
#include "backend/resource_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/world.h"

namespace {

// Runs an answer of the service only while its controller lives, with its world current.
template <class F>
auto Guarded(std::weak_ptr<int> alive, Engine::World& world, F f) {
    // The captured this inside f is usable only while the controller exists, so the expiry check
    // has to come before anything else, including the use of the world reference.
    return [alive = std::move(alive), &world, f = std::move(f)](const auto&... args) {
        if (alive.expired())
            return;
        Engine::World::Scope scope(world);
        f(args...);
    };
}

}  // namespace

Purchaser::Purchaser(Engine::World& world, std::vector<std::string> consumableItems,
                     std::vector<std::string> nonConsumableItems)
    : _world(world),
      _consumableItems(std::move(consumableItems)),
      _nonConsumableItems(std::move(nonConsumableItems)) {
    // A failed product load leaves _initialized false, so the next log-in tries the load again.
    _loggedIn = BackendManager::LoggedIn(world).Subscribe([this] {
        if (_initialized)
            FinishPending();
        else
            Init();
    });
}

Purchaser::~Purchaser() = default;

PurchaseService* Purchaser::Service() const {
    return _world.GetService<PurchaseService>();
}

bool Purchaser::LoggedIn() const {
    const BackendManager* backend = _world.GetInstance<BackendManager>();
    return backend && backend->IsLogIn();
}

void Purchaser::Init() {
    if (_initialized || _initializing)
        return;
    PurchaseService* service = Service();
    if (!service) {
        _world.GetLog().Write("OnInilized Failed");
        return;
    }
    _initializing = true;
    service->GetProducts(Guarded(
        _alive, _world,
        [this](const std::optional<BackendError>& error, const std::vector<PurchaseProduct>& products) {
            // Reset before the error check; otherwise one failed answer would block every later
            // Init.
            _initializing = false;
            if (error) {
                _world.GetLog().Write("OnInilized Failed");
                return;
            }
            _products.clear();
            for (const auto& product : products) {
                const bool registered = std::find(_consumableItems.begin(), _consumableItems.end(),
                                                  product.productId) != _consumableItems.end() ||
                                        std::find(_nonConsumableItems.begin(), _nonConsumableItems.end(),
                                                  product.productId) != _nonConsumableItems.end();
                // A product the constructor was not given is dropped, so GetProduct does not find
                // it and its purchases stay pending.
                if (registered)
                    _products.push_back(product);
            }
            _initialized = true;
            FinishPending();
        }));
}

std::optional<PurchaseProduct> Purchaser::GetProduct(const std::string& id) const {
    if (!_initialized)
        return std::nullopt;
    for (const auto& product : _products)
        if (product.productId == id)
            return product;
    return std::nullopt;
}

std::optional<std::string> Purchaser::GetPrice(const std::string& productId) {
    auto product = GetProduct(productId);
    if (!product)
        return std::nullopt;
    return product->price;
}

void Purchaser::BuyProduct(const std::string& productId, std::function<void(bool)> callback) {
    // Queued before the purchase starts, because BuyProductID can answer at once and would
    // otherwise miss this callback.
    _waiting[productId].push_back(std::move(callback));
    BuyProductID(productId);
}

void Purchaser::BuyProductID(const std::string& productId) {
    if (!LoggedIn()) {
        _lastError = LOG_IN_FIRST;
        return Answer(productId, false);
    }
    if (!_initialized || !Service()) {
        // The caller is refused first and the load then started for a later attempt; this purchase
        // is not resumed when the products arrive.
        _lastError = FAILED;
        Answer(productId, false);
        Init();
        return;
    }
    if (!GetProduct(productId)) {
        _lastError = NOT_FOR_SALE;
        return Answer(productId, false);
    }
    // The purchase already on its way answers every caller waiting for this product.
    if (!_inFlight.insert(productId).second)
        return;
    Service()->Purchase(
        productId,
        Guarded(_alive, _world,
                [this, productId](const std::optional<BackendError>& error, const PurchaseResult& result) {
                    // Released before any answer, so a callback that buys the same product again
                    // starts a new purchase instead of being taken for a duplicate.
                    _inFlight.erase(productId);
                    if (error) {
                        _lastError = error->errorMessage;
                        return Answer(productId, false);
                    }
                    // A purchased outcome without records counts as failed, since there is nothing
                    // to consume.
                    if (result.outcome != PurchaseOutcome::Purchased || result.purchases.empty()) {
                        _lastError = result.outcome == PurchaseOutcome::Cancelled ? CANCELLED : FAILED;
                        return Answer(productId, false);
                    }
                    // Success is not answered yet: the waiting callers hear it only after the
                    // record's consume has succeeded.
                    for (const auto& record : result.purchases)
                        ProcessPurchase(record);
                }));
}

void Purchaser::FinishPending() {
    PurchaseService* service = Service();
    if (!service || !LoggedIn() || !_initialized)
        return;
    // Loops over a copy, because a confirmation that completes at once erases its entry from
    // _unanswered.
    for (const auto& [id, record] : std::map(_unanswered))
        ProcessPurchase(record);
    service->GetPending(
        Guarded(_alive, _world,
                [this](const std::optional<BackendError>& error, const std::vector<PurchaseRecord>& pending) {
                    if (error)
                        return;
                    for (const auto& record : pending)
                        ProcessPurchase(record);
                }));
}

void Purchaser::ProcessPurchase(const PurchaseRecord& record) {
    const auto product = GetProduct(record.productId);
    if (!product) {
        // Kept at the store, not consumed: a later run that sells the product credits it.
        _world.GetLog().Write("Purchase of an unknown product left pending: " + record.productId);
        _lastError = NOT_FOR_SALE;
        return Answer(record.productId, false);
    }
    _world.GetLog().Write("Purchased Product:" + record.productId);
    Confirm(record, product->value, Credited().contains(record.transactionId));
}

void Purchaser::Confirm(const PurchaseRecord& record, long long value, bool creditedOnDevice) {
    // The purchase answer, the unanswered records and the pending list can all bring the same
    // transaction; while one confirmation runs, the others are dropped.
    if (!_confirming.insert(record.transactionId).second)
        return;
    BackendManager* backend = _world.GetInstance<BackendManager>();
    if (!backend) {
        _confirming.erase(record.transactionId);
        return;
    }
    // The account holds the device's chips before the consume, so the balance the server answers
    // differs from them by exactly the purchase.
    const int flushed = ResourceManager::Coins(_world);
    // Releasing the id lets a later FinishPending try again. A purchase already credited on the
    // device fails quietly, as its chips are there and only the consume is outstanding.
    auto failed = [this, record, creditedOnDevice] {
        _confirming.erase(record.transactionId);
        if (creditedOnDevice)
            return;
        _lastError = ARRIVES_LATER;
        Answer(record.productId, false);
    };
    backend->UpdatePlayerStats(
        PlayerStats(flushed),
        Guarded(_alive, _world,
                [this, record, value, creditedOnDevice, flushed,
                 failed](const std::optional<BackendError>& error) {
                    // Looked up again, because the service or manager may have gone, or the player
                    // logged out, while the chips were being written.
                    PurchaseService* service = Service();
                    BackendManager* backend = _world.GetInstance<BackendManager>();
                    if (error || !service || !backend || !LoggedIn())
                        return failed();
                    const ConsumeRequest request{.credit = !creditedOnDevice,
                                                 .sequence = backend->ReserveCoinsSequence()};
                    // Stored before sending and kept on an error, so FinishPending can repeat the
                    // consume even if the pending list no longer shows the transaction.
                    _unanswered[record.transactionId] = record;
                    service->Consume(
                        record.transactionId, request,
                        Guarded(_alive, _world,
                                [this, record, value, creditedOnDevice, flushed, failed](
                                    const std::optional<BackendError>& error, const ConsumeResult& result) {
                                    if (error)
                                        return failed();
                                    _unanswered.erase(record.transactionId);
                                    _confirming.erase(record.transactionId);
                                    if (creditedOnDevice) {
                                        // The id is forgotten only after the consume succeeded;
                                        // dropped earlier, a retry would ask for the chips a
                                        // second time.
                                        auto credited = Credited();
                                        credited.erase(record.transactionId);
                                        SetCredited(credited);
                                        _world.Prefs().Save(_world.GetLog());
                                        return;
                                    }
                                    Adopt(record, value, flushed, result);
                                }));
                }));
}

// With 1000 chips flushed and 500 bought, the server answers 1500. If a reward of 50 arrived
// meanwhile, the device holds 1050 and ends at 1500 + (1050 - 1000) = 1550, while the manager
// adopts the plain 1500.
void Purchaser::Adopt(const PurchaseRecord& record, long long value, int flushed,
                      const ConsumeResult& result) {
    // The sums are made in 64 bits and then limited: 3000000000 becomes 2147483647, and a negative
    // balance becomes 0.
    const auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, 0, INT32_MAX)); };
    if (BackendManager* backend = _world.GetInstance<BackendManager>(); backend && LoggedIn())
        backend->AdoptCoins(clamp(result.coins));
    // What the device changed while the consume ran (a reward, say) stays on top of the balance.
    ResourceManager::SetCoins(_world, clamp(result.coins + (ResourceManager::Coins(_world) - flushed)));
    // When this request consumed nothing, the balance is still adopted and success answered, but
    // no earned chips are announced.
    if (result.consumed)
        ResourceManager::EarnedCoins(_world).Invoke(clamp(value));
    _world.Prefs().Save(_world.GetLog());
    _lastError.clear();
    Answer(record.productId, true);
}

void Purchaser::Answer(const std::string& productId, bool success) {
    // The event fires even when no caller waits, as for a pending purchase finished after a
    // log-in.
    _onItemPurchased.Invoke(productId, success);
    auto found = _waiting.find(productId);
    if (found == _waiting.end())
        return;
    // The list is moved out and its entry erased before the callbacks run, so one that buys the
    // product again joins a fresh list rather than changing the one being looped over.
    auto callbacks = std::move(found->second);
    _waiting.erase(found);
    for (auto& callback : callbacks)
        if (callback)
            callback(success);
}

std::set<std::string> Purchaser::Credited() const {
    std::set<std::string> ids;
    // Ids are split at whitespace, so an id must not contain any; empty text gives an empty set.
    std::istringstream text(_world.Prefs().GetString(CREDITED_PURCHASES));
    for (std::string id; text >> id;)
        ids.insert(id);
    return ids;
}

void Purchaser::SetCredited(const std::set<std::string>& ids) {
    std::string text;
    // The separator goes only between ids: a1 and b2 become "a1 b2", which Credited reads back as
    // the same set.
    for (const auto& id : ids)
        text += (text.empty() ? "" : " ") + id;
    _world.Prefs().SetString(CREDITED_PURCHASES, text);
}
