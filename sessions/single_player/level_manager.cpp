/*
 * Runs a table of one human and computer seats as a chain of coroutines. Set-up fills the seats
 * and asks for the first round; the start step settles the banker and, after a pause, hands the
 * seats to the round engine. When the engine reports the round complete, the seats are reset,
 * their status is taken from their balance, and either the restart counter begins or the table
 * stops. The shared seat list can hold empty entries, so the loops test each seat.
 */
#include "sessions/single_player/level_manager.h"

#include <algorithm>
#include <string>

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/rooms/room_service.h"
#include "table/banker.h"
#include "table/player.h"
#include "table/player_extensions.h"
#include "table/seat_slots.h"

namespace Tavrin::SinglePlayer {

namespace {
constexpr const char* NO_BANKER = "Player Not Found Something went Wrong";
}

void LevelManager::Start() {
    StartCoroutine(SetUp());
}

Engine::Task LevelManager::SetUp() {
    // The rest of the set-up uses both components without a null test, so it must not run before
    // they exist.
    if (!SeatSlots::Instance(GetWorld()) || !Banker::Instance(GetWorld()))
        co_await Engine::WaitUntil{
            [this] { return SeatSlots::Instance(GetWorld()) && Banker::Instance(GetWorld()); }};
    auto* banker = Banker::Instance(GetWorld());
    banker->SetMinBet(MinBet());
    _gameCompleted = banker->GameCompleted.Subscribe([this] {
        if (GetGameObject().ActiveInHierarchy())
            StartCoroutine(BankerOnGameCompleted());
    });
    // Seats come first, because StartTheGame looks for a banker and counts the available players
    // among them.
    MakeSeats();
    StartTheGame();
}

void LevelManager::MakeSeats() {
    auto* slots = SeatSlots::Instance(GetWorld());
    auto* rooms = RoomService();
    const int chips = RoomInfo() ? RoomInfo()->Chips() : 0;
    const std::vector<std::string> builtIn = ResourceManager::AvatarUrls();
    std::vector<std::string> avatars = builtIn;
    const std::string own = ResourceManager::AvatarUrl();
    // The human's picture leaves the pool, and each pick below is erased, so computer seats differ
    // until the pool is empty. After that they draw from the full built-in list, where repeats and
    // the human's own picture are possible.
    std::erase(avatars, own);
    Engine::Random& random = GetWorld().GetRandom();

    players.clear();
    for (int i = 0; i < slots->Count(); ++i) {
        Engine::GameObject* object = rooms ? rooms->Instantiate("Player") : GetWorld().Instantiate("Player");
        auto* seat = object ? object->GetComponent<Player>() : nullptr;
        if (!seat) {
            GetWorld().GetLog().Write("Seat template \"Player\" is missing");
            // The empty entry keeps list positions equal to slot numbers.
            players.emplace_back();
            continue;
        }
        seat->SetPlayerName(i == 0 ? "You" : "AI - " + std::to_string(i));
        seat->SetId(i);
        seat->SetIndex(i);
        seat->SetPlayerBalance(chips);
        seat->SetStatus(PlayerStatus::Available);
        if (i == 0) {
            seat->SetAvatarUrl(own);
            PlayerExtensions::SetAsLocalPlayer(*seat);
        } else {
            std::string avatar;
            if (!avatars.empty()) {
                const int pick = random.Range(0, static_cast<int>(avatars.size()));
                avatar = avatars[static_cast<std::size_t>(pick)];
                avatars.erase(avatars.begin() + pick);
            } else if (!builtIn.empty()) {
                avatar = builtIn[static_cast<std::size_t>(random.Range(0, static_cast<int>(builtIn.size())))];
            }
            seat->SetAvatarUrl(avatar);
            PlayerExtensions::SetAsAIPlayer(*seat);
        }
        seat->SetPlayerAdapter(slots->View(i));
        players.push_back(Engine::HandleOf(seat));
    }
}

void LevelManager::StartTheGame() {
    auto* engine = Banker::Instance(GetWorld());
    if (!engine)
        return;
    if (engine->Playing()) {
        GetWorld().GetLog().Write("Start Game Refused: a round is running");
        return;
    }
    Player* banker = engine->Player();
    if (!banker)
        banker = FindBanker(false);
    // A change sets the count to 0 and this start raises it to 1. The same banker passes again at
    // 1 and 2 and is replaced when the count reads 3, so after three starts.
    if (banker && (CurrentBankerGameCount() > 2 || !CanHoldBank(banker, Players()))) {
        SetCurrentBankerGameCount(0);
        banker = FindBanker(true);
    }
    for (auto* seat : Players())
        if (seat)
            seat->ResetForNextGame();
    if (!banker || CountAvailable() < 2) {
        StopTable();
        return;
    }
    // The id is passed, not the pointer, since the coroutine looks the seat up again after its
    // wait.
    StartCoroutine(StartTheGameEnumerator(banker->Id()));
    SetCurrentBankerGameCount(CurrentBankerGameCount() + 1);
    SetGameCount(GameCount() + 1);
    OnGameStarted();
}

Engine::Task LevelManager::StartTheGameEnumerator(int bankerId) {
    for (auto* seat : Players())
        if (seat && seat->Id() != bankerId)
            seat->SetIsBanker(false);
    co_await Engine::WaitForSeconds{WAIT_BEFORE_START};

    // Availability is read after the pause, so a seat that dropped out meanwhile is neither dealt
    // in nor made banker.
    std::vector<Player*> available;
    for (auto* seat : Players())
        if (seat && seat->Status() == PlayerStatus::Available)
            available.push_back(seat);
    Player* banker = nullptr;
    for (auto* seat : available)
        if (seat->Id() == bankerId && CanHoldBank(seat, available))
            banker = seat;
    // The chosen seat no longer qualifies, so a random one among those able to hold the bank
    // replaces it.
    if (!banker) {
        std::vector<Player*> able;
        for (auto* seat : available)
            if (CanHoldBank(seat, available))
                able.push_back(seat);
        if (able.empty()) {
            GetWorld().GetLog().Write(NO_BANKER);
            StopTable();
            co_return;
        }
        banker =
            able[static_cast<std::size_t>(GetWorld().GetRandom().Range(0, static_cast<int>(able.size())))];
    }
    // The others follow in seat order from the banker's neighbour, wrapping round: with seats 0,
    // 1, 2, 3 and banker 2 they are 3, 0, 1. The banker was taken from this list, so the search
    // cannot fail.
    const auto at = std::find(available.begin(), available.end(), banker);
    std::vector<Player*> others(at + 1, available.end());
    others.insert(others.end(), available.begin(), at);
    if (auto* engine = Banker::Instance(GetWorld()); !engine || !engine->StartGame(banker, others))
        StopTable();
}

Engine::Task LevelManager::BankerOnGameCompleted() {
    co_await Engine::WaitForSeconds{WAIT_AFTER_ROUND};
    for (auto* seat : Players())
        if (seat)
            seat->ResetForNextGame();
    for (auto* seat : Players())
        if (seat)
            seat->SetStatus(seat->PlayerBalance() <= 0 ? PlayerStatus::GameOver : PlayerStatus::Available);
    Player* mine = MyPlayer();
    // Another round needs the human still in and at least one opponent; computer seats do not play
    // on alone.
    if (mine && mine->Status() != PlayerStatus::GameOver && CountAvailable() > 1)
        StartGameStarterCounter(RESTART_TIME);
    else
        StopTable();
}

}  // namespace Tavrin::SinglePlayer
