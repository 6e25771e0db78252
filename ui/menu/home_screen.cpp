/*
 * Builds the home screen in code: player card, play buttons, a row of side buttons, the menu's
 * panels and the UIManager that ties them together. MainMenuPanel is created before the side
 * buttons because their click listeners capture it, and it then receives the card's parts. The
 * panel builders follow, and the manager is given their results at the end. The store is the
 * exception to the menu's ownership: with a shared interface it lives on an object that survives
 * scene loads and is reused by later menus.
 */
#include "ui/menu/home_screen.h"

#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "ui/menu/chip_offer.h"
#include "ui/menu/daily_reward_panel.h"
#include "ui/menu/leaders_board_panel.h"
#include "ui/menu/log_in_panels.h"
#include "ui/menu/main_menu_panel.h"
#include "ui/menu/menu_panels.h"
#include "ui/menu/reward_panels.h"
#include "ui/menu/royalty_bonus_panel.h"
#include "ui/menu/store_panel.h"
#include "ui/menu/store_panel_scene.h"
#include "ui/menu/ui_manager.h"
#include "ui/shared_ui_manager.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace Menu {

namespace {

// Corner and size of the player card. The log-in button, profile group and chip count are placed
// from these, so they move with the card.
constexpr Engine::Vec2 CARD_AT{32, 24};
constexpr Engine::Vec2 CARD_SIZE{440, 124};
constexpr float PICTURE = 96;
constexpr int SHARED_STORE_SORTING_ORDER = 900;

Engine::Image* Plate(Engine::GameObject& parent, const std::string& name, Engine::Vec2 at,
                     Engine::Vec2 size) {
    Engine::GameObject* object = UiFactory::Element(parent.GetWorld(), &parent, name);
    UiFactory::RectOf(*object).Place({0, 0}, {0, 0}, at, size);
    auto* plate = object->AddComponent<Engine::Image>();
    plate->gradient = true;
    plate->topColor = UiTheme::PANEL_TOP;
    plate->bottomColor = UiTheme::PANEL_BOTTOM;
    plate->cornerRadius = UiTheme::PANEL_RADIUS;
    plate->borderWidth = 2;
    plate->borderColor = UiTheme::RIM.WithAlpha(0.8f);
    plate->shadowColor = UiTheme::SHADOW;
    // Decoration only: the plate lies behind the card's buttons and must not take pointer input
    // itself.
    plate->raycastTarget = false;
    return plate;
}

// A gold coin mark in front of the chip count.
void ChipMark(Engine::GameObject& parent, Engine::Vec2 at) {
    Engine::GameObject* chip = UiFactory::Element(parent.GetWorld(), &parent, "ChipIcon");
    UiFactory::RectOf(*chip).Place({0, 0}, {0, 0}, at, {30, 30});
    auto* coin = chip->AddComponent<Engine::Image>();
    coin->gradient = true;
    coin->topColor = UiTheme::BUTTON_TOP;
    coin->bottomColor = UiTheme::BUTTON_BOTTOM;
    // Half of the 30 by 30 size, which turns the square into a circle.
    coin->cornerRadius = 15;
    coin->borderWidth = 3;
    coin->borderColor = Engine::Rgba{0.55f, 0.12f, 0.1f, 1};
    coin->raycastTarget = false;
}

// The store outlives the menu, as the shared panels do: wherever chips run short (an invitation
// taken at a table included) it is the same panel, built once. Above the scenes' panels, below the
// shared pop-up that may speak over it. Without the shared interface it stays in the menu.
StorePanel* SharedStore(Engine::GameObject& menu) {
    Engine::World& world = menu.GetWorld();
    SharedUIManager* shared = SharedUIManager::Instance(world);
    // The store then belongs to the menu and goes with it; the opener set in BuildHomeScreen keeps
    // a handle for this case.
    if (!shared)
        return BuildStorePanel(menu);
    if (StorePanel* store = shared->StorePanel())
        return store;
    Engine::GameObject* root = UiFactory::Element(world, nullptr, "SharedStore");
    root->SetSortingOrder(SHARED_STORE_SORTING_ORDER);
    // The root has no parent, so it can be kept across loads apart from the menu that happened to
    // build it.
    world.DontDestroyOnLoad(root);
    StorePanel* store = BuildStorePanel(*root);
    // Registering the panel is what makes the next menu find it above instead of building a second
    // one.
    shared->SetStorePanel(store);
    return store;
}

}  // namespace

UIManager* BuildHomeScreen(Engine::GameObject& menu) {
    Engine::World& world = menu.GetWorld();
    Plate(menu, "PlayerCard", CARD_AT, CARD_SIZE);

    // Shares the card's area with the profile group below, so the two overlap; both are handed to
    // MainMenuPanel through SetParts.
    Engine::Button* logIn = UiFactory::Button(menu, "LogInButton", "Log In", {200, 54});
    UiFactory::RectOf(logIn->GetGameObject())
        .Place({0, 0}, {0, 0}, {CARD_AT.x + 20, CARD_AT.y + 14}, {200, 54});

    Engine::GameObject* profile = UiFactory::Element(world, &menu, "ProfileGroup");
    UiFactory::RectOf(*profile).Place({0, 0}, {0, 0}, CARD_AT, CARD_SIZE);
    Engine::GameObject* ring = UiFactory::Element(world, profile, "PictureRing");
    // The ring is 8 larger than the picture and starts 4 earlier on both axes (12 against 16),
    // which leaves an even rim of 4 around it.
    UiFactory::RectOf(*ring).Place({0, 0}, {0, 0}, {12, 12}, {PICTURE + 8, PICTURE + 8});
    auto* ringImage = ring->AddComponent<Engine::Image>();
    ringImage->color = UiTheme::RIM;
    ringImage->cornerRadius = (PICTURE + 8) / 2;
    ringImage->raycastTarget = false;
    Engine::GameObject* picture = UiFactory::Element(world, profile, "ProfileImg");
    UiFactory::RectOf(*picture).Place({0, 0}, {0, 0}, {16, 16}, {PICTURE, PICTURE});
    auto* profileImg = picture->AddComponent<Engine::Image>();
    profileImg->preserveAspect = true;
    profileImg->raycastTarget = false;
    Engine::Text* name =
        UiFactory::Label(*profile, "NameTxt", "", 28, UiTheme::TITLE, Engine::TextAlign::Left, true);
    // Starts at 128, clear of the ring that ends at 116, and is 440 - 144 = 296 wide, so it stops
    // 16 short of the card's edge.
    UiFactory::RectOf(name->GetGameObject()).Place({0, 0}, {0, 0}, {128, 14}, {CARD_SIZE.x - 144, 44});
    name->wrap = false;
    name->ellipsis = true;
    name->minFontSize = 18;
    name->shadowColor = Engine::Rgba{0, 0, 0, 0.5f};
    Engine::Button* connect = UiFactory::Button(*profile, "ConnectToSocialButton", "Link Social", {180, 44});
    // Anchored to the card's edge at y = 1 with a gap of 12, so the button sits outside the card.
    UiFactory::RectOf(connect->GetGameObject()).Place({0, 1}, {0, 0}, {0, 12}, {180, 44});

    const float chipsX = 128;
    // The coin and the count are children of the menu, not of ProfileGroup, so hiding that group
    // leaves them visible.
    ChipMark(menu, {CARD_AT.x + chipsX, CARD_AT.y + 76});
    Engine::Text* chips =
        UiFactory::Label(menu, "ChipsTxt", "", 28, UiTheme::BODY, Engine::TextAlign::Left, true);
    // The text starts at 32 + 128 + 40 = 200, which is 10 past the coin, and is 440 - 128 - 56 =
    // 256 wide. It ends at 456, 16 inside the card, matching the name above.
    UiFactory::RectOf(chips->GetGameObject())
        .Place({0, 0}, {0, 0}, {CARD_AT.x + chipsX + 40, CARD_AT.y + 70}, {CARD_SIZE.x - chipsX - 56, 42});
    chips->wrap = false;
    chips->minFontSize = 16;

    Engine::Button* single = UiFactory::Button(menu, "SinglePlayerButton", "Play Solo", {310, 86});
    // Centres 340 apart with a width of 310 leave a gap of 30 between the two play buttons, evenly
    // about the middle.
    UiFactory::RectOf(single->GetGameObject()).Place({0.5f, 0}, {0.5f, 0.5f}, {-170, 478}, {310, 86});
    Engine::Button* online = UiFactory::Button(menu, "MultiPlayerButton", "Play Online", {310, 86});
    UiFactory::RectOf(online->GetGameObject()).Place({0.5f, 0}, {0.5f, 0.5f}, {170, 478}, {310, 86});
    // Enlarges the captions the factory made, found by the child name "Text"; a button without
    // such a child keeps its look.
    for (Engine::Button* button : {single, online})
        if (auto* text = button->GetGameObject().FindChild("Text"))
            if (auto* label = text->GetComponent<Engine::Text>())
                label->fontSize = 32;

    auto* panel = menu.AddComponent<MainMenuPanel>();
    struct Side {
        const char* name;
        const char* label;
        void (MainMenuPanel::*click)();
    };
    // The order here is the order on screen. Each row pairs a button with the panel method it
    // calls, so a new button needs just a new row.
    const Side sides[] = {{"StoreButton", "Store", &MainMenuPanel::OnClickStore},
                          {"AvatarButton", "Avatar", &MainMenuPanel::OnClickAvatar},
                          {"LeadersboardButton", "Leaders", &MainMenuPanel::OnClickLeadersboard},
                          {"BonusButton", "Bonus", &MainMenuPanel::OnClickBonus},
                          {"FriendsButton", "Friends", &MainMenuPanel::OnClickFriends},
                          {"SettingsButton", "Settings", &MainMenuPanel::OnClickSettings}};
    constexpr int count = static_cast<int>(std::size(sides));
    // Six buttons and five gaps make 6 * 168 + 5 * 22 = 1118. The first centre is then at -559 +
    // 84 = -475 and the last at 475, so the row stays centred whatever the count.
    const float width = 168, gap = 22, total = count * width + (count - 1) * gap;
    for (int i = 0; i < count; ++i) {
        Engine::Button* button = UiFactory::Button(menu, sides[i].name, sides[i].label, {width, 58});
        UiFactory::RectOf(button->GetGameObject())
            .Place({0.5f, 1}, {0.5f, 0.5f}, {-total / 2 + width / 2 + i * (width + gap), -78}, {width, 58});
        // The method pointer is copied into the listener because the table is a local that is gone
        // when the button is clicked.
        button->onClick.AddListener([panel, click = sides[i].click] { (panel->*click)(); });
    }

    panel->SetParts(logIn, profile, name, connect);
    panel->SetPlayParts(profileImg, chips, single, online);
    logIn->onClick.AddListener([panel] { panel->OnClickLogIn(); });
    connect->onClick.AddListener([panel] { panel->OnClickConnectToSocial(); });
    single->onClick.AddListener([panel] { panel->OnClickSinglePlayer(); });
    online->onClick.AddListener([panel] { panel->OnClickMultiPlayer(); });

    // Passed to both BuildMenuPanels and BuildLogInPanels; SetPanels has to wait until both have
    // run.
    UIManager::Panels panels;
    panels.mainMenuPanel = panel;
    BuildMenuPanels(menu, panels);
    LeadersBoardPanel* leaders = BuildLeadersBoardPanel(menu);
    DailyRewardPanel* daily = BuildDailyRewardPanel(menu);
    RoyaltyBonusPanel* royalty = BuildRoyaltyBonusPanel(menu);
    StorePanel* store = SharedStore(menu);
    // Last, so that the log-in forms lie over the other panels.
    BuildLogInPanels(menu, panels);
    auto* manager = world.CreateObject("UIManager")->AddComponent<UIManager>();
    manager->SetPanels(panels);
    manager->SetLeadersBoardPanel(leaders);
    // The panel goes in together with its due check as a function, so the manager can ask again at
    // any time instead of keeping the answer from build time.
    manager->SetDailyRewardPanel({daily, [] { return DailyRewardPanel::HasPendingDailyReward(); }});
    manager->SetRoyaltyBonusPanel({royalty, [] { return RoyaltyBonusPanel::RewardAvailable(); }});
    // The store of the scene loaded last, so an opener set once serves every later menu; one set
    // before (a test's) is kept.
    if (!ChipOffer::HasStore(world))
        ChipOffer::SetStoreOpener(world, [&world, own = Engine::HandleOf(store)] {
            SharedUIManager* current = SharedUIManager::Instance(world);
            StorePanel* panel = current && current->StorePanel() ? current->StorePanel() : own.Get();
            if (panel && !panel->Showing())
                panel->Show(true, nullptr);
        });
    return manager;
}

}  // namespace Menu
