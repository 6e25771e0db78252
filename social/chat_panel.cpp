/*
 * Builds the chat panel and brings its two inputs, the typed line and the tapped suggestion,
 * together in SendChatMessage. That method passes the text to the local player's seat and then
 * hides the panel, so each opening sends at most one line. BuildChatPanel makes the interface
 * objects first, hands them to SetParts for wiring, and leaves the panel inactive until it is
 * shown.
 */
#include "social/chat_panel.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "sessions/level_manager.h"
#include "social/chat_suggestion_tile_ui.h"
#include "table/player.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace {

constexpr int CHAT_SORTING_ORDER = 30;
constexpr float TILE_HEIGHT = 44;

}  // namespace

// BuildChatPanel sizes the window from the number of lines here, so a longer list makes a taller
// panel.
StringGroup StringGroup::ChatSuggestions() {
    return {{"Hello!", "Good luck!", "Nice hand!", "Well played!", "Hurry up, please", "Thanks!", "Bye!"}};
}

void ChatPanel::SetParts(Engine::InputField* chatInputField, Engine::GameObject* suggestionContent,
                         std::optional<StringGroup> chatSuggestionGroup) {
    _chatInputField = Engine::HandleOf(chatInputField);
    // Enter sends; losing the focus (a tap on a suggestion) must not send the typed text too.
    chatInputField->onSubmit.AddListener([this](const std::string& text) { SendChatMessage(text); });
    // Without suggestions the panel still works through the text field.
    if (!chatSuggestionGroup)
        return;
    int row = 0;
    for (const std::string& line : *chatSuggestionGroup) {
        Engine::Button* button = UiFactory::Button(*suggestionContent, "Suggestion" + std::to_string(row), "",
                                                   {360, TILE_HEIGHT - 6});
        // Rows are 44 apart and buttons 38 high, which leaves a gap of 6; row 2 sits at offset 88.
        UiFactory::RectOf(button->GetGameObject())
            .Place({0.5f, 0}, {0.5f, 0}, {0, row * TILE_HEIGHT}, {360, TILE_HEIGHT - 6});
        auto* tile = button->GetGameObject().AddComponent<ChatSuggestionTileUI>();
        // The text component must be set before the message, because the tile stores its message
        // in that component and drops it when there is none.
        tile->SetText(button->GetGameObject().GetComponentInChildren<Engine::Text>());
        tile->SetMessage(line);
        Engine::Handle<ChatSuggestionTileUI> handle = Engine::HandleOf(tile);
        // The click goes to the tile, whose Clicked event leads back to TileUIOnClicked. The
        // handle is tested first, since the tile may be gone by then.
        button->onClick.AddListener([handle] {
            if (handle)
                handle->OnPointerClick();
        });
        _tileClicks.push_back(
            tile->Clicked.Subscribe([this](ChatSuggestionTileUI& t) { TileUIOnClicked(t); }));
        _tiles.push_back(handle);
        ++row;
    }
}

void ChatPanel::Show(bool animate, std::function<void()> completed) {
    // Text left from an earlier opening is cleared before the panel appears.
    if (Engine::InputField* field = _chatInputField.Get())
        field->SetText("");
    ShowHidable::Show(animate, std::move(completed));
}

void ChatPanel::TileUIOnClicked(ChatSuggestionTileUI& tile) {
    SendChatMessage(tile.Message());
}

void ChatPanel::SendChatMessage(const std::string& message) {
    // A second send while the panel is already closing would post the line twice.
    if (!Showing() || CurrentShowState() == ShowState::HideAnimation)
        return;
    // With no level manager or no seat the line is logged as unsent, and the panel closes all the
    // same.
    auto* level = Tavrin::LevelManager::Instance(GetWorld());
    if (Tavrin::Player* me = level ? level->MyPlayer() : nullptr)
        me->SendChatMessage(message);
    else
        GetWorld().GetLog().Write("Chat not sent: no seat at the table");
    Hide(true, nullptr);
}

ChatPanel* BuildChatPanel(Engine::World& world) {
    Engine::GameObject* panelObject = UiFactory::Element(world, nullptr, "ChatPanel");
    panelObject->SetSortingOrder(CHAT_SORTING_ORDER);
    UiFactory::Dim(*panelObject, UiTheme::DIM);
    const StringGroup lines = StringGroup::ChatSuggestions();
    const float listHeight = static_cast<float>(lines._strings.size()) * TILE_HEIGHT;
    // Seven lines give a list of 308 and a window of 458. The list begins at 116 and ends at 424,
    // so 34 remain beyond it.
    Engine::Image* window = UiFactory::Window(*panelObject, "Window", {420, listHeight + 150});
    Engine::GameObject& w = window->GetGameObject();
    Engine::Text* title =
        UiFactory::Label(w, "Title", "Chat", 28, UiTheme::TITLE, Engine::TextAlign::Center, true);
    UiFactory::RectOf(title->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 14}, {380, 36});
    Engine::InputField* field =
        UiFactory::InputField(w, "ChatInputField", "Say something...", {360, 44}, false);
    // The limit belongs to the typed field; suggestions go to SendChatMessage without passing
    // through it.
    field->characterLimit = 80;
    UiFactory::RectOf(field->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 58}, {360, 44});
    Engine::GameObject* content = UiFactory::Element(world, &w, "SuggestionContent");
    UiFactory::RectOf(*content).Place({0.5f, 0}, {0.5f, 0}, {0, 116}, {380, listHeight});

    auto* panel = panelObject->AddComponent<ChatPanel>();
    panel->SetParts(field, content, lines);
    panel->anim = Engine::HandleOf(UiFactory::AddShowHideAnimation(*panelObject, &UiFactory::RectOf(w)));
    panelObject->SetActive(false);
    return panel;
}
