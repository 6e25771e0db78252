/*
 * Keeps the player's chips, avatar, tables, products and card pictures behind static calls that
 * look up the current world. A chip change runs from EarnCoins through SetCoins to the preference,
 * then to the backend while logged in, then to the listeners. Start copies the products and puts a
 * purchase controller behind them, which prices and purchases are passed on to. Pictures arrive
 * separately through SetPictures.
 */
#include "backend/resource_manager.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "backend/player_profile_updates.h"
#include "backend/pref_manager.h"
#include "backend/purchase_controller.h"
#include "backend/purchaser.h"
#include "backend/room_infos.h"
#include "backend/store.h"
#include "platform/engine/texture.h"
#include "rules/code_extensions.h"

// The two events belong to the world, not to the instance, so that listeners may subscribe
// before the manager exists.
struct ResourceManager::Shared {
    Engine::Event<int> coinsChanged;
    Engine::Event<int> earnedCoins;
};

namespace {

// Gives null both without a backend and when it is logged out, so callers need only one test
// before they send a change.
PlayerProfileUpdates* LoggedInBackend() {
    PlayerProfileUpdates* backend = Engine::World::RequireCurrent().GetInstance<PlayerProfileUpdates>();
    return backend && backend->IsLogIn() ? backend : nullptr;
}

}  // namespace

// Defined here, where PurchaseController is a complete type: the header only declares it, and the
// unique_ptr member needs the full type to delete it.
ResourceManager::ResourceManager() = default;
ResourceManager::~ResourceManager() = default;

Engine::Event<int>& ResourceManager::CoinsChanged(Engine::World& world) {
    return world.GetOrCreate<Shared>().coinsChanged;
}

Engine::Event<int>& ResourceManager::CoinsChanged() {
    return CoinsChanged(Engine::World::RequireCurrent());
}

Engine::Event<int>& ResourceManager::EarnedCoins(Engine::World& world) {
    return world.GetOrCreate<Shared>().earnedCoins;
}

Engine::Event<int>& ResourceManager::EarnedCoins() {
    return EarnedCoins(Engine::World::RequireCurrent());
}

// The forms with a world run the current-world ones with that world made current, so both read
// and write exactly the same way.
int ResourceManager::Coins(Engine::World& world) {
    Engine::World::Scope scope(world);
    return Coins();
}

void ResourceManager::SetCoins(Engine::World& world, int value) {
    Engine::World::Scope scope(world);
    SetCoins(value);
}

void ResourceManager::EarnCoins(Engine::World& world, int coins) {
    Engine::World::Scope scope(world);
    EarnCoins(coins);
}

std::string ResourceManager::AvatarUrl(Engine::World& world) {
    Engine::World::Scope scope(world);
    return AvatarUrl();
}

int ResourceManager::Coins() {
    return PrefManager::Coins();
}

void ResourceManager::SetCoins(int value) {
    // Clamped first so that the preference, the backend and the listeners get the same number.
    // Storing comes before the event, so a listener that reads Coins() sees the new count.
    value = std::max(value, 0);
    PrefManager::SetCoins(value);
    if (auto* backend = LoggedInBackend())
        backend->UpdatePlayerCoins(value);
    CoinsChanged().Invoke(value);
}

void ResourceManager::EarnCoins(int coins) {
    // Summed in 64 bits because an int could overflow: 2147483000 + 1000 gives 2147484000 and is
    // stored as 2147483647. With 50 chips, a loss of 200 stores 0, yet EarnedCoins still gets
    // -200, the amount RoyaltyAchievement counts.
    const long long sum = static_cast<long long>(Coins()) + coins;
    SetCoins(static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX)));
    EarnedCoins().Invoke(coins);
}

std::string ResourceManager::AvatarUrl() {
    // Storing the choice makes later reads give the same avatar, and SetAvatarUrl also sends it to
    // a logged-in backend.
    if (PrefManager::AvatarUrl().empty())
        SetAvatarUrl(CodeExtensions::GetRandom(AvatarUrls(), Engine::World::RequireCurrent().GetRandom()));
    return PrefManager::AvatarUrl();
}

void ResourceManager::SetAvatarUrl(const std::string& url) {
    PrefManager::SetAvatarUrl(url);
    if (auto* backend = LoggedInBackend())
        backend->UpdatePlayerAvatar(url);
}

int ResourceManager::SelectedAvatar() {
    const int stored = PrefManager::SelectedAvatar();
    if (stored >= 0 && stored < AVATAR_COUNT)
        return stored;
    // Negative is the default; beyond the avatars only a damaged store can hold.
    const int chosen = CodeExtensions::RandomIndex(AVATAR_COUNT, Engine::World::RequireCurrent().GetRandom());
    PrefManager::SetSelectedAvatar(chosen);
    return chosen;
}

std::vector<std::string> ResourceManager::AvatarUrls() {
    std::vector<std::string> urls;
    urls.reserve(AVATAR_COUNT);
    for (int i = 0; i < AVATAR_COUNT; ++i)
        urls.push_back(LOCAL_AVATAR_PREFIX + std::to_string(i));
    return urls;
}

bool ResourceManager::IsLocalUrl(std::string_view url) {
    return url.starts_with("local");
}

std::optional<int> ResourceManager::GetAvatarByUrl(std::string_view url) {
    const auto slash = url.rfind('/');
    const std::string_view piece = slash == std::string_view::npos ? url : url.substr(slash + 1);
    int index = -1;
    // Parsing stops at the first character that does not fit, so it must have reached the end of
    // the piece: "local/7" gives 7, "local/7x" and "local/" give none. "local/-1" and "local/10"
    // parse but fail the range test below.
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), index);
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    if (index < 0 || index >= AVATAR_COUNT)
        return std::nullopt;
    return index;
}

std::vector<Tavrin::Model::RoomInfo> ResourceManager::RoomInfos() {
    return Tavrin::Model::RoomInfos::Default();
}

std::optional<Tavrin::Model::RoomInfo> ResourceManager::GetRoomInfoById(const std::string& id) {
    // The first match wins if ids repeat, and it is returned as a copy because the list lives only
    // for this loop.
    for (const auto& room : RoomInfos())
        if (room.Id() == id)
            return room;
    return std::nullopt;
}

std::vector<Tavrin::Model::Product> ResourceManager::Products() {
    const ResourceManager* instance = Instance();
    return instance ? instance->_products : std::vector<Tavrin::Model::Product>{};
}

std::optional<std::string> ResourceManager::GetPriceForProduct(const std::string& productId) {
    const ResourceManager* instance = Instance();
    if (!instance || !instance->_purchaser)
        return std::nullopt;
    return instance->_purchaser->GetPrice(productId);
}

void ResourceManager::BuyProduct(const std::string& productId, std::function<void(bool)> completed) {
    const ResourceManager* instance = Instance();
    if (!instance || !instance->_purchaser) {
        // Calling an empty std::function throws, hence the test. On this path the callback runs
        // before BuyProduct returns.
        if (completed)
            completed(false);
        return;
    }
    instance->_purchaser->BuyProduct(productId, std::move(completed));
}

void ResourceManager::SetPurchaser(std::unique_ptr<PurchaseController> purchaser) {
    _purchaser = std::move(purchaser);
}

void ResourceManager::Start() {
    // Only the manager that is the world's instance loads products, so a duplicate makes no second
    // purchase controller.
    if (Instance(GetWorld()) != this)
        return;
    // Copied once: a new "Store" entry takes effect at the next start.
    const auto products = Tavrin::Model::Store::Default();
    _products.insert(_products.end(), products.begin(), products.end());
    std::vector<std::string> consumables;
    for (const auto& product : _products)
        consumables.push_back(product.ProductId());
    // A factory set up by the client (or a test) wins; otherwise the world's purchases service.
    auto* factory = GetWorld().Find<PurchaseController::Factory>();
    // A factory with a create function decides alone: if it returns null, the service is not
    // tried. In the other branch ::Purchaser names the class, since the member function Purchaser
    // hides it here.
    if (factory && factory->create)
        _purchaser = factory->create(std::move(consumables), {});
    else if (GetWorld().GetService<PurchaseService>())
        _purchaser =
            std::make_unique<::Purchaser>(GetWorld(), std::move(consumables), std::vector<std::string>{});
    // Init comes after the member is set, so lookups made during it reach this controller. One
    // given earlier to SetPurchaser is kept and initialised here when neither branch applied.
    if (_purchaser)
        _purchaser->Init();
}

std::shared_ptr<Engine::Texture> ResourceManager::CardDeckSprite() {
    const ResourceManager* instance = Instance();
    return instance ? instance->_cardDeckSprite : nullptr;
}

std::shared_ptr<Engine::Texture> ResourceManager::GetCardSprite(Tavrin::Model::CardSuit suit,
                                                                Tavrin::Model::CardRank rank) {
    const ResourceManager* instance = Instance();
    if (!instance)
        return nullptr;
    // A rank of value 2 takes picture 0 and one of value 14 takes picture 12.
    const int index = static_cast<int>(rank) - 2;
    for (const auto& entry : instance->_cardsSuitCardSprites) {
        if (entry.suit != suit)
            continue;
        if (index < 0 || index >= static_cast<int>(entry.cardSprites.size()))
            return nullptr;
        return entry.cardSprites[static_cast<std::size_t>(index)];
    }
    return nullptr;
}

std::vector<std::shared_ptr<Engine::Texture>> ResourceManager::Avatars() {
    const ResourceManager* instance = Instance();
    return instance ? instance->_avatars : std::vector<std::shared_ptr<Engine::Texture>>{};
}

void ResourceManager::SetPictures(std::vector<CardSuitCardSprites> faces,
                                  std::shared_ptr<Engine::Texture> back,
                                  std::vector<std::shared_ptr<Engine::Texture>> avatars) {
    // All three sets are replaced together, so an empty argument clears its pictures. Textures
    // already handed out live on through their shared pointers.
    _cardsSuitCardSprites = std::move(faces);
    _cardDeckSprite = std::move(back);
    _avatars = std::move(avatars);
}
