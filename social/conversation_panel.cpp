/*
 * Shows the private messages with one friend in a fixed set of line slots and sends what the
 * player types. Open stores the friend before the panel is shown, because OnEnable, the message
 * subscription and the presence check in each Update read that one field. The panel keeps no
 * messages of its own: whenever PrivateMessages reports a change for this friend, the slots are
 * filled again from its stored conversation. BuildConversationPanel lays out the widgets first,
 * then hands them over through SetParts and connects the buttons.
 */
#include "social/conversation_panel.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/localisation/text_source.h"
#include "social/messenger_manager.h"
#include "social/private_messages.h"
#include "social/user_status_look.h"
#include "ui/menu/panel_frame.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace {

constexpr float WIDTH = 640;
constexpr float LINE_HEIGHT = 50;
constexpr float LINE_WIDTH = 440;
constexpr float LINES_TOP = 118;
const Engine::Rgba MINE_PLATE = UiTheme::RIM.WithAlpha(0.22f);
const Engine::Rgba THEIR_PLATE = UiTheme::TRACK.WithAlpha(0.12f);

}  // namespace

const Engine::Rgba ConversationPanel::NOTE_COLOR{0.98f, 0.80f, 0.50f, 1};

// Meant to run once per panel: the slots are appended and a submit listener is added, so a second
// call would double both.
void ConversationPanel::SetParts(Engine::Text* titleTxt, Engine::Text* friendStatusTxt,
                                 std::vector<LineSlot> lines, Engine::InputField* messageField,
                                 Engine::Text* statusTxt) {
    _titleTxt = Engine::HandleOf(titleTxt);
    _friendStatusTxt = Engine::HandleOf(friendStatusTxt);
    _statusTxt = Engine::HandleOf(statusTxt);
    _messageField = Engine::HandleOf(messageField);
    for (const LineSlot& slot : lines) {
        // Plate and text of one slot share an index in the two vectors; ShowLines and ShownLines
        // rely on that.
        _plates.push_back(Engine::HandleOf(slot.plate));
        _lines.push_back(Engine::HandleOf(slot.text));
    }
    if (messageField) {
        // The field takes the same limit as the message store, so typing stops where a message
        // would become too long.
        messageField->characterLimit = static_cast<int>(PrivateMessages::MAX_LENGTH);
        messageField->onSubmit.AddListener([this](const std::string&) { OnClickSend(); });
    }
}

void ConversationPanel::Open(const Game::User& user) {
    // Compared before _friend is overwritten, or a switch to another friend would go unnoticed.
    const bool other = user.Id() != _friend.Id();
    _friend = user;
    if (auto* title = _titleTxt.Get())
        title->text = user.Name();
    // A half-typed message and the note about the last send belong to the previous friend. Opening
    // the same friend again keeps both.
    if (other) {
        if (auto* field = _messageField.Get())
            field->SetText("");
        if (auto* status = _statusTxt.Get())
            status->text.clear();
    }
    // A panel already on screen does not pass through OnEnable again, so the switch of
    // conversation and the redraw are done here.
    if (Showing()) {
        if (auto* messages = PrivateMessages::Instance(GetWorld()))
            messages->SetOpenConversation(_friend.Id());
        ShowLines();
        return;
    }
    Show(true, nullptr);
}

void ConversationPanel::OnEnable() {
    ShowHidable::OnEnable();
    if (auto* messages = PrivateMessages::Instance(GetWorld())) {
        messages->SetOpenConversation(_friend.Id());
        // The friend is compared when the event comes, not captured when subscribing, so after a
        // switch in Open the same subscription serves the new friend.
        _changed = messages->Changed().Subscribe([this](const std::string& friendId) {
            if (friendId == _friend.Id())
                ShowLines();
        });
    }
    ShowLines();
    ShowFriendStatus();
}

void ConversationPanel::OnDisable() {
    ShowHidable::OnDisable();
    _changed.Reset();
    // Given up only while it still names this friend, so that a conversation set as open by
    // someone else is left alone.
    if (auto* messages = PrivateMessages::Instance(GetWorld());
        messages && messages->OpenConversation() == _friend.Id())
        messages->SetOpenConversation("");
}

void ConversationPanel::Update() {
    ShowFriendStatus();
}

void ConversationPanel::ShowFriendStatus() {
    Engine::Text* label = _friendStatusTxt.Get();
    if (!label)
        return;
    // The status is looked up by id each time, as the copy in _friend keeps the one it had when
    // opened. Without a messenger, or when it does not know the friend, Offline is shown.
    MessengerManager* messenger = MessengerManager::Instance(GetWorld());
    const Game::User* user = messenger ? messenger->GetUserById(_friend.Id()) : nullptr;
    const Game::UserStatus status = user ? user->Status() : Game::UserStatus::Offline;
    label->text = UserStatusLook::Text(status);
    label->color = UserStatusLook::Color(status);
}

void ConversationPanel::OnClickSend() {
    Engine::InputField* field = _messageField.Get();
    PrivateMessages* messages = PrivateMessages::Instance(GetWorld());
    if (!field || !Showing())
        return;
    // Without a message store the outcome is NotConnected, which also keeps the typed text in the
    // field below.
    const auto outcome = messages ? messages->Send(_friend.Id(), field->GetText())
                                  : PrivateMessages::SendOutcome::NotConnected;
    if (auto* status = _statusTxt.Get()) {
        status->text = messages
                           ? messages->Explain(outcome, _friend.Name())
                           : Localisation::Localised(
                                 GetWorld(), "Not connected to the chat right now. Please try again soon.");
        status->color = NOTE_COLOR;
    }
    // What could not go stays in the field, to send again or shorten.
    if (outcome == PrivateMessages::SendOutcome::Sent)
        field->SetText("");
}

void ConversationPanel::ShowLines() {
    PrivateMessages* messages = PrivateMessages::Instance(GetWorld());
    // Null without a message store. The count is then 0, so each slot is hidden before the pointer
    // would be read.
    const auto* lines = messages ? &messages->With(_friend.Id()) : nullptr;
    const std::size_t count = lines ? lines->size() : 0;
    const std::size_t slots = _lines.size();
    // The newest lines fill the slots from the bottom up.
    const std::size_t shown = std::min(count, slots);
    for (std::size_t slot = 0; slot < slots; ++slot) {
        Engine::Text* text = _lines[slot].Get();
        Engine::Image* plate = _plates[slot].Get();
        if (!text || !plate)
            continue;
        const std::size_t firstShownSlot = slots - shown;
        if (slot < firstShownSlot) {
            plate->GetGameObject().SetActive(false);
            continue;
        }
        // Skips the older lines that do not fit, then counts on from the first visible slot: 10
        // lines in 7 slots give 10 - 7 + (slot - 0).
        const PrivateMessages::Line& line = (*lines)[count - shown + (slot - firstShownSlot)];
        plate->GetGameObject().SetActive(true);
        const float y = LINES_TOP + static_cast<float>(slot) * LINE_HEIGHT;
        if (line.mine)
            UiFactory::RectOf(plate->GetGameObject())
                .Place({0.5f, 0}, {1, 0}, {WIDTH / 2 - 40, y}, {LINE_WIDTH, LINE_HEIGHT - 6});
        else
            UiFactory::RectOf(plate->GetGameObject())
                .Place({0.5f, 0}, {0, 0}, {-WIDTH / 2 + 40, y}, {LINE_WIDTH, LINE_HEIGHT - 6});
        // A slot holds a different line as the conversation grows, so side, colours and alignment
        // are set anew for both kinds of line.
        plate->color = line.mine ? MINE_PLATE : THEIR_PLATE;
        text->alignment = line.mine ? Engine::TextAlign::Right : Engine::TextAlign::Left;
        text->text = line.delivered
                         ? line.text
                         : line.text + "  " + Localisation::Localised(GetWorld(), "(not delivered)");
        text->color = line.delivered ? UiTheme::BODY : UserStatusLook::OFFLINE_COLOR;
    }
}

// Goes by each plate's own active flag: a hidden slot keeps the text of its last line, which must
// not be reported.
std::vector<std::string> ConversationPanel::ShownLines() const {
    std::vector<std::string> shown;
    for (std::size_t slot = 0; slot < _lines.size(); ++slot)
        if (const Engine::Image* plate = _plates[slot].Get(); plate && plate->GetGameObject().ActiveSelf())
            if (const Engine::Text* text = _lines[slot].Get())
                shown.push_back(text->text);
    return shown;
}

std::string ConversationPanel::StatusText() const {
    const Engine::Text* status = _statusTxt.Get();
    return status ? status->text : std::string();
}

ConversationPanel* BuildConversationPanel(Engine::GameObject& parent) {
    Engine::World& world = parent.GetWorld();
    // With 7 lines this is 118 + 7 * 50 + 192 = 660; the last 192 hold the field, the status line
    // and the button row.
    const float height = LINES_TOP + ConversationPanel::LINES_SHOWN * LINE_HEIGHT + 192;
    Menu::PanelFrame::Frame frame =
        Menu::PanelFrame::MakeSized(parent, "ConversationPanel", "", {WIDTH, height});
    Engine::GameObject& w = *frame.window;
    Engine::Text* title = w.FindChild("Title")->GetComponent<Engine::Text>();
    // The title is a player's name, so it must not be looked up as a phrase to translate. The
    // message texts below are treated alike.
    title->localise = false;
    title->ellipsis = true;
    Engine::Text* friendStatus =
        Menu::PanelFrame::WindowLabel(w, "FriendStatusTxt", "", 20, {0, 86}, {400, 26});

    std::vector<ConversationPanel::LineSlot> slots;
    for (int i = 0; i < ConversationPanel::LINES_SHOWN; ++i) {
        Engine::GameObject* line = UiFactory::Element(world, &w, "Line" + std::to_string(i));
        auto* plate = line->AddComponent<Engine::Image>();
        plate->cornerRadius = 12;
        plate->raycastTarget = false;
        Engine::Text* text = UiFactory::Label(*line, "Text", "", 19, UiTheme::BODY, Engine::TextAlign::Left);
        UiFactory::RectOf(text->GetGameObject())
            .Place({0.5f, 0.5f}, {0, 0}, {LINE_WIDTH - 28, LINE_HEIGHT - 10});
        text->localise = false;
        text->minFontSize = 12;
        line->SetActive(false);
        slots.push_back({plate, text});
    }

    // Just below the last slot: 118 + 350 + 12 = 480. The field, 440 wide around -70, ends at 150,
    // and Send, 130 wide around 225, starts at 160, which leaves a gap of 10.
    const float fieldY = LINES_TOP + ConversationPanel::LINES_SHOWN * LINE_HEIGHT + 12;
    Engine::InputField* field =
        UiFactory::InputField(w, "MessageField", "Type a message...", {440, 52}, false);
    UiFactory::RectOf(field->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {-70, fieldY}, {440, 52});
    Engine::Button* send = UiFactory::Button(w, "SendButton", "Send", {130, 52});
    UiFactory::RectOf(send->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {225, fieldY}, {130, 52});
    Engine::Text* status =
        Menu::PanelFrame::WindowLabel(w, "StatusTxt", "", 19, {0, fieldY + 58}, {WIDTH - 60, 28});
    status->minFontSize = 13;

    auto buttons = Menu::PanelFrame::ButtonRow(w, {"CloseButton"}, {"Close"});
    auto* panel = Menu::PanelFrame::Finish<ConversationPanel>(frame);
    panel->SetParts(title, friendStatus, std::move(slots), field, status);
    // Connected after Finish, which returns the panel these listeners call.
    send->onClick.AddListener([panel] { panel->OnClickSend(); });
    buttons[0]->onClick.AddListener([panel] { panel->Exit(); });
    return panel;
}
