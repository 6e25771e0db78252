#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/card_suit_card_sprites.h"
#include "backend/product.h"
#include "backend/room_info.h"
#include "platform/engine/event.h"
#include "platform/engine/singleton.h"
#include "rules/card_rank.h"

class PurchaseController;

namespace Engine {
class Texture;
}

// The game's shared store of pictures and local player assets: the card faces, the card back and
// the built-in avatars (set up with the object by the client; none in a headless run), the
// device's chip count with its two change
// events, the player's avatar URL and the built-in avatars, the tables by id, and the chip-store
// products with the purchase controller behind them. One per world for the whole run.
//
// Its static members without a world read the world whose frame, scene load or Scope runs on
// this thread (Engine::World::Current). Without one, the lookups of the instance (pictures,
// products, prices) give their empty answers and a purchase fails; the chip count, the avatar
// and the events need a world and throw InvalidOperation("No world is current").
//
// Chips are 32-bit: a credit saturates at the largest count instead of wrapping around, and
// the count never goes below 0.
class ResourceManager : public Engine::Singleton<ResourceManager> {
  public:
    // Built-in avatars until their pictures arrive; a built-in avatar URL is "local/{index}".
    // As many as there are built-in avatar pictures.
    static constexpr int AVATAR_COUNT = 10;
    static constexpr const char* LOCAL_AVATAR_PREFIX = "local/";

    ResourceManager();
    ~ResourceManager() override;

    // Raised with the new count after every write of the count.
    static Engine::Event<int>& CoinsChanged(Engine::World& world);
    static Engine::Event<int>& CoinsChanged();
    // Raised with the credited amount (negative for losses) after every EarnCoins.
    static Engine::Event<int>& EarnedCoins(Engine::World& world);
    static Engine::Event<int>& EarnedCoins();

    // Preference "Coins", default 100000.
    static int Coins(Engine::World& world);
    static int Coins();
    // Stores max(value, 0), tells the backend while logged in, raises CoinsChanged.
    static void SetCoins(Engine::World& world, int value);
    static void SetCoins(int value);
    // Adds a signed amount to the count (saturating at the 32-bit limits of the count, never
    // below 0) and raises EarnedCoins with the amount as given.
    static void EarnCoins(Engine::World& world, int coins);
    static void EarnCoins(int coins);

    // Preference "AvatarUrl"; on a device without one, a random built-in avatar URL is chosen
    // and stored at the first read.
    static std::string AvatarUrl(Engine::World& world);
    static std::string AvatarUrl();
    // Stores the URL and, while logged in, sends it to the backend.
    static void SetAvatarUrl(const std::string& url);
    // Preference "SelectedAvatar": a built-in avatar index, chosen at random and stored when
    // none (or none in range) is stored.
    static int SelectedAvatar();
    static std::vector<std::string> AvatarUrls();
    static bool IsLocalUrl(std::string_view url);
    // The built-in avatar (its index) named by the last "/" piece of the URL; none when that is
    // not a decimal number of an avatar.
    static std::optional<int> GetAvatarByUrl(std::string_view url);

    static std::vector<Tavrin::Model::RoomInfo> RoomInfos();
    static std::optional<Tavrin::Model::RoomInfo> GetRoomInfoById(const std::string& id);

    // The products copied when the manager started; empty without a manager.
    static std::vector<Tavrin::Model::Product> Products();
    static std::optional<std::string> GetPriceForProduct(const std::string& productId);
    // Without a purchase controller the purchase fails at once.
    static void BuyProduct(const std::string& productId, std::function<void(bool)> completed);

    // The card back, or none before the pictures are set up.
    static std::shared_ptr<Engine::Texture> CardDeckSprite();
    // The face at index rank - 2 of the first entry of that suit, or none.
    static std::shared_ptr<Engine::Texture> GetCardSprite(Tavrin::Model::CardSuit suit,
                                                          Tavrin::Model::CardRank rank);
    // The built-in avatar pictures in order (empty before they are set up).
    static std::vector<std::shared_ptr<Engine::Texture>> Avatars();
    void SetPictures(std::vector<CardSuitCardSprites> faces, std::shared_ptr<Engine::Texture> back,
                     std::vector<std::shared_ptr<Engine::Texture>> avatars);

    PurchaseController* Purchaser() const { return _purchaser.get(); }
    void SetPurchaser(std::unique_ptr<PurchaseController> purchaser);

  protected:
    void Start() override;

  private:
    struct Shared;

    std::vector<CardSuitCardSprites> _cardsSuitCardSprites;
    std::shared_ptr<Engine::Texture> _cardDeckSprite;
    std::vector<std::shared_ptr<Engine::Texture>> _avatars;
    std::vector<Tavrin::Model::Product> _products;
    std::unique_ptr<PurchaseController> _purchaser;
};
