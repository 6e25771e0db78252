/*
 * Lays out the leaderboard, daily bonus and royalty windows in code. Each builder makes a frame,
 * fills its window with labels and buttons, finishes the frame to get the panel component, then
 * hands the parts over with SetParts and connects the buttons. The leaderboard and royalty panels
 * receive a function that makes one row or tile, not finished entries. The leaderboard's current
 * page is stored nowhere: it is read back from which rows are active.
 */
#include "ui/menu/reward_panels.h"

#include <algorithm>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "ui/menu/daily_reward_panel.h"
#include "ui/menu/leader_board_tile_ui.h"
#include "ui/menu/leaders_board_panel.h"
#include "ui/menu/panel_frame.h"
#include "ui/menu/royalty_bonus_panel.h"
#include "ui/menu/royalty_tile_ui.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace Menu {

namespace {

using PanelFrame::WindowLabel;

constexpr float BOARD_WIDTH = 720;
// Also the step from one row to the next. Plates and cells are made 4 shorter, which leaves a gap
// between rows.
constexpr float ROW_HEIGHT = 40;
// Row placement, first visibility, page turning and the content's height all use this number, so
// they change together.
constexpr int ROWS_PER_PAGE = 10;
constexpr float TILE_WIDTH = 136;

// Adds a rounded background that is no raycast target, so it stays out of pointer hits. The caller
// may still add a border to the returned image.
Engine::Image* Plate(Engine::GameObject& object, Engine::Rgba color) {
    auto* plate = object.AddComponent<Engine::Image>();
    plate->color = color;
    plate->cornerRadius = 10;
    plate->raycastTarget = false;
    return plate;
}

// Places an empty label at the left middle of the row, with x counted from the row's left edge.
// The text is kept on one line, with 14 as its smallest font size.
Engine::Text* Cell(Engine::GameObject& row, const std::string& name, Engine::TextAlign align, float x,
                   float width, Engine::Rgba color, bool bold = false) {
    Engine::Text* text = UiFactory::Label(row, name, "", 22, color, align, bold);
    UiFactory::RectOf(text->GetGameObject()).Place({0, 0.5f}, {0, 0.5f}, {x, 0}, {width, ROW_HEIGHT - 4});
    text->wrap = false;
    text->minFontSize = 14;
    return text;
}

// Makes one row for the leaderboard panel, index counting from 0. The labels and picture are left
// empty and handed to the tile component through SetParts.
LeaderBoardTileUI* LeaderRow(Engine::GameObject& content, int index) {
    Engine::World& world = content.GetWorld();
    Engine::GameObject* row = UiFactory::Element(world, &content, "Row" + std::to_string(index + 1));
    // All pages share the same ten slots: index 13 gives 3 * 40 = 120, the same place as index 3.
    // Rows of two pages active together would overlap.
    const float y = (index % ROWS_PER_PAGE) * ROW_HEIGHT;
    UiFactory::RectOf(*row).Place({0.5f, 0}, {0.5f, 0}, {0, y}, {BOARD_WIDTH - 80, ROW_HEIGHT - 4});
    // Alternating strength gives stripes: odd indexes get the fainter plate.
    Plate(*row, index % 2 ? UiTheme::TRACK.WithAlpha(0.06f) : UiTheme::TRACK.WithAlpha(0.12f));
    Engine::GameObject* mine = UiFactory::Element(world, row, "MineEffect");
    // A border is drawn under the fill, so the mark is a tint alone.
    Plate(*mine, UiTheme::RIM.WithAlpha(0.3f));
    // Columns across the 640 wide row: number 10 to 60, picture 84 to 116, name 130 to 450, coins
    // 460 to 620. Widening one means moving those after it.
    Engine::Text* no = Cell(*row, "NoTxt", Engine::TextAlign::Right, 10, 50, UiTheme::BODY, true);
    Engine::GameObject* picture = UiFactory::Element(world, row, "Img");
    UiFactory::RectOf(*picture).Place({0, 0.5f}, {0, 0.5f}, {84, 0}, {32, 32});
    auto* img = picture->AddComponent<Engine::Image>();
    // Half of the 32 by 32 size, so the picture is cut to a circle.
    img->cornerRadius = 16;
    img->raycastTarget = false;
    Engine::Text* name = Cell(*row, "NameTxt", Engine::TextAlign::Left, 130, 320, UiTheme::BODY);
    // A name is the player's own text, so it is kept out of localisation.
    name->localise = false;
    Engine::Text* coins = Cell(*row, "CoinTxt", Engine::TextAlign::Right, 460, 160, UiTheme::TITLE);
    auto* tile = row->AddComponent<LeaderBoardTileUI>();
    tile->SetParts(name, no, coins, mine, img);
    // Rows past the first page start hidden. TurnPage depends on this, because it takes the first
    // active row as the current page.
    row->SetActive(index < ROWS_PER_PAGE);
    return tile;
}

// The rows of one page of ten at a time; a fresh load shows the first page.
void TurnPage(LeadersBoardPanel& panel, int step) {
    const auto& tiles = panel.Tiles();
    // Rounds up: 23 tiles give (23 + 9) / 10 = 3 pages, and no tiles give 0.
    const int pages = (static_cast<int>(tiles.size()) + ROWS_PER_PAGE - 1) / ROWS_PER_PAGE;
    int page = 0;
    // The first active row tells the current page: if that is index 10, the page is 1. With no
    // active row the page stays 0.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (auto* tile = tiles[i].Get(); tile && tile->GetGameObject().ActiveSelf()) {
            page = static_cast<int>(i) / ROWS_PER_PAGE;
            break;
        }
    // Stops at both ends instead of wrapping round. With no pages the upper bound is raised from
    // -1 to 0, because std::clamp needs a lower bound that is not above the upper one.
    page = std::clamp(page + step, 0, std::max(pages - 1, 0));
    // A row whose handle is empty is skipped but still counts in the index, so the others stay on
    // their own page.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (auto* tile = tiles[i].Get())
            tile->GetGameObject().SetActive(static_cast<int>(i) / ROWS_PER_PAGE == page);
}

// Makes one day of the royalty ladder, index counting from 0. The day, threshold and reward labels
// start empty and are filled when the panel sets the tile's model.
RoyaltyTileUI* RoyaltyTile(Engine::GameObject& content, int index) {
    Engine::World& world = content.GetWorld();
    Engine::GameObject* object = UiFactory::Element(world, &content, "Day" + std::to_string(index + 1));
    // Centres seven tiles on index 3 with a step of 136 + 12 = 148: index 0 lies at -444, index 3
    // at 0 and index 6 at 444.
    const float x = (index - 3) * (TILE_WIDTH + 12);
    UiFactory::RectOf(*object).Place({0.5f, 0}, {0.5f, 0}, {x, 0}, {TILE_WIDTH, 190});
    // The tile component dims the whole tile through this group's alpha while the day is not
    // complete.
    auto* group = object->AddComponent<Engine::CanvasGroup>();
    Engine::Image* plate = Plate(*object, UiTheme::FIELD);
    plate->borderWidth = 2;
    plate->borderColor = UiTheme::RIM.WithAlpha(0.5f);
    Engine::GameObject* today = UiFactory::Element(world, object, "TodayEffect");
    // Opaque, because the border is drawn under the fill.
    Engine::Image* glow = Plate(*today, Engine::Rgba{0.16f, 0.27f, 0.21f, 1});
    glow->borderWidth = 3;
    glow->borderColor = UiTheme::RIM;
    auto text = [&](const std::string& name, float y, float size, Engine::Rgba color, bool bold) {
        Engine::Text* label =
            UiFactory::Label(*object, name, "", size, color, Engine::TextAlign::Center, bold);
        UiFactory::RectOf(label->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, y}, {TILE_WIDTH - 12, 34});
        label->wrap = false;
        label->minFontSize = 12;
        return label;
    };
    Engine::Text* day = text("DayTxt", 12, 24, UiTheme::TITLE, true);
    // The two captions are written once here; only the value lines are handed to SetParts.
    text("TargetLabel", 56, 15, UiTheme::BODY, false)->text = "Play";
    Engine::Text* threshold = text("ThresholdTxt", 78, 22, UiTheme::BODY, true);
    text("RewardLabel", 118, 15, UiTheme::BODY, false)->text = "Reward";
    Engine::Text* reward = text("RewardTxt", 140, 22, UiTheme::TITLE, true);
    auto* tile = object->AddComponent<RoyaltyTileUI>();
    tile->SetParts(day, threshold, reward, today, group);
    return tile;
}

}  // namespace

LeadersBoardPanel* BuildLeadersBoardPanel(Engine::GameObject& parent) {
    Engine::World& world = parent.GetWorld();
    PanelFrame::Frame frame =
        PanelFrame::MakeSized(parent, "LeadersBoardPanel", "Leaderboard", {BOARD_WIDTH, 620});
    Engine::GameObject* content = UiFactory::Element(world, frame.window, "Content");
    // Just tall enough for one page: 10 * 40 = 400, from 96 to 496 in the 620 high window.
    UiFactory::RectOf(*content).Place({0.5f, 0}, {0.5f, 0}, {0, 96},
                                      {BOARD_WIDTH - 80, ROWS_PER_PAGE * ROW_HEIGHT});

    Engine::Text* loading =
        WindowLabel(*frame.window, "LoadingEffect", "Loading...", 24, {0, 250}, {400, 40});
    Engine::GameObject* errorGroup = UiFactory::Element(world, frame.window, "ErrorGroup");
    UiFactory::RectOf(*errorGroup).Place({0.5f, 0}, {0.5f, 0}, {0, 210}, {500, 150});
    Engine::Text* errorTxt = UiFactory::Label(*errorGroup, "ErrorTxt", "", 24,
                                              Engine::Rgba{1, 0.45f, 0.4f, 1}, Engine::TextAlign::Center);
    UiFactory::RectOf(errorTxt->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 0}, {500, 40});
    Engine::Button* tryAgain = UiFactory::Button(*errorGroup, "TryAgainButton", "Try Again", {200, 56});
    UiFactory::RectOf(tryAgain->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 60}, {200, 56});
    // Hidden at the start, since the group spans 210 to 360 and would lie over the loading line at
    // 250.
    errorGroup->SetActive(false);

    // The listeners below pick buttons by position, so their indexes must follow the order of
    // these names.
    auto buttons = PanelFrame::ButtonRow(*frame.window, {"PreviousButton", "CloseButton", "NextButton"},
                                         {"<", "Close", ">"});
    auto* panel = PanelFrame::Finish<LeadersBoardPanel>(frame);
    // LeaderRow goes in as a function, so the number of rows is not fixed here.
    panel->SetParts(content, &loading->GetGameObject(), errorGroup, errorTxt, LeaderRow);
    // These listeners hold the panel as a plain pointer, so it has to live as long as the buttons
    // can be clicked.
    tryAgain->onClick.AddListener([panel] { panel->OnClickTryAgain(); });
    buttons[0]->onClick.AddListener([panel] { TurnPage(*panel, -1); });
    buttons[1]->onClick.AddListener([panel] { panel->Exit(); });
    buttons[2]->onClick.AddListener([panel] { TurnPage(*panel, 1); });
    return panel;
}

DailyRewardPanel* BuildDailyRewardPanel(Engine::GameObject& parent) {
    PanelFrame::Frame frame = PanelFrame::MakeSized(parent, "DailyRewardPanel", "Daily Bonus", {520, 380});
    WindowLabel(*frame.window, "Caption", "Your free chips for today", 24, {0, 100}, {440, 36});
    // Built without text: the amount is not known here, and this label is the one part the panel
    // is given.
    Engine::Text* chips = WindowLabel(*frame.window, "ChipValueTxt", "", 56, {0, 150}, {440, 70});
    chips->bold = true;
    chips->color = UiTheme::TITLE;
    auto buttons =
        PanelFrame::ButtonRow(*frame.window, {"CloseButton", "CollectButton"}, {"Later", "Collect"});
    auto* panel = PanelFrame::Finish<DailyRewardPanel>(frame);
    panel->SetParts(chips);
    // Later just leaves the panel; collecting happens on the other button alone.
    buttons[0]->onClick.AddListener([panel] { panel->Exit(); });
    buttons[1]->onClick.AddListener([panel] { panel->Collect(); });
    return panel;
}

// The progress and reward groups are built at the same spot at the bottom, because
// RoyaltyBonusPanel::Refresh shows one and hides the other. Each has its own button: Close while
// playing on, Collect when a reward is due.
RoyaltyBonusPanel* BuildRoyaltyBonusPanel(Engine::GameObject& parent) {
    Engine::World& world = parent.GetWorld();
    PanelFrame::Frame frame =
        PanelFrame::MakeSized(parent, "RoyaltyBonusPanel", "Royalty Bonus", {1120, 480});
    WindowLabel(*frame.window, "Caption", "Play chips at the tables seven days in a row", 22, {0, 90},
                {900, 32});
    Engine::GameObject* content = UiFactory::Element(world, frame.window, "ProgressContent");
    // Wide enough for seven tiles: 7 * 136 + 6 * 12 = 1024 of 1060. A longer ladder would need
    // narrower tiles or a wider window.
    UiFactory::RectOf(*content).Place({0.5f, 0}, {0.5f, 0}, {0, 134}, {1060, 190});

    Engine::GameObject* progressGroup = UiFactory::Element(world, frame.window, "ProgressGroup");
    UiFactory::RectOf(*progressGroup).Place({0.5f, 1}, {0.5f, 1}, {0, -26}, {700, 56});
    // The panel finds this line by the name ProgressTxt and saves its wording to show again later,
    // so a rename here must be matched in Refresh.
    Engine::Text* progress =
        UiFactory::Label(*progressGroup, "ProgressTxt", "Keep playing to earn your reward", 22, UiTheme::BODY,
                         Engine::TextAlign::Left);
    UiFactory::RectOf(progress->GetGameObject()).Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {480, 56});
    Engine::Button* close = UiFactory::Button(*progressGroup, "CloseButton", "Close", {170, 56});
    UiFactory::RectOf(close->GetGameObject()).Place({1, 0.5f}, {1, 0.5f}, {0, 0}, {170, 56});

    Engine::GameObject* rewardGroup = UiFactory::Element(world, frame.window, "RewardGroup");
    UiFactory::RectOf(*rewardGroup).Place({0.5f, 1}, {0.5f, 1}, {0, -26}, {700, 56});
    Engine::Text* due = UiFactory::Label(*rewardGroup, "RewardTxt", "Your reward is ready", 22,
                                         UiTheme::TITLE, Engine::TextAlign::Left, true);
    UiFactory::RectOf(due->GetGameObject()).Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {480, 56});
    Engine::Button* collect = UiFactory::Button(*rewardGroup, "CollectButton", "Collect", {170, 56});
    UiFactory::RectOf(collect->GetGameObject()).Place({1, 0.5f}, {1, 0.5f}, {0, 0}, {170, 56});

    auto* panel = PanelFrame::Finish<RoyaltyBonusPanel>(frame);
    // SetParts calls RoyaltyTile during this call, once per ladder step, so the content object
    // must already be in place.
    panel->SetParts(content, progressGroup, rewardGroup, RoyaltyTile);
    close->onClick.AddListener([panel] { panel->Exit(); });
    collect->onClick.AddListener([panel] { panel->OnClickCollect(); });
    return panel;
}

}  // namespace Menu
