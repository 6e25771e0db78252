/*
 * Shows queued invitations and refusals one at a time and sees that each invitation is settled
 * once. An arrival joins the queue; when nothing is showing, the next entry is loaded, shown and,
 * once fully up, given a timer. A button or the timer then claims the answer, and the end of the
 * hide brings up the next entry. Two fields guard this: _answered stops a second answer, and
 * _shown lets late callbacks see that their notification is gone. Declining raises the reply
 * event, while accepting raises none and loads the table instead.
 */
#include "social/invitation_notification_panel.h"

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ui/animator.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/localisation/text_source.h"
#include "sessions/game_manager.h"
#include "sessions/multi_player/level_manager.h"
#include "social/invitation_receiver_registrar.h"
#include "social/messenger_manager.h"
#include "ui/delay_call.h"
#include "ui/menu/chip_offer.h"
#include "ui/pop_up_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/ui_factory.h"
#include "ui/ui_theme.h"

namespace {

// Null when there is no messenger; callers treat null as a user they do not know.
const Game::User* UserById(Engine::World& world, const std::string& id) {
    MessengerManager* messenger = MessengerManager::Instance(world);
    return messenger ? messenger->GetUserById(id) : nullptr;
}

// The shared pop-up with this content, replacing whatever it shows now.
void ShowPopUp(PopUpPanel::ViewModel model) {
    PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    if (!popUp)
        return;
    popUp->SetMViewModel(std::move(model));
    // A pop-up already up only takes the new content. One that is fading out is hidden at once and
    // shown afresh, or the running animation would carry the new content away.
    if (!popUp->Showing() || popUp->CurrentShowState() == ShowState::HideAnimation) {
        if (popUp->Showing())
            popUp->Hide(false, nullptr);
        popUp->Show(true, nullptr);
    }
}

}  // namespace

// Both buttons must exist, and one call is enough: a second would add the click handlers again.
void InvitationNotificationPanel::SetParts(Engine::Text* text, Engine::Button* rejectBtn,
                                           Engine::Button* acceptBtn) {
    _text = Engine::HandleOf(text);
    _rejectBtn = Engine::HandleOf(rejectBtn);
    _acceptBtn = Engine::HandleOf(acceptBtn);
    rejectBtn->onClick.AddListener([this] { Reject(); });
    acceptBtn->onClick.AddListener([this] { Accept(); });
}

const std::string& InvitationNotificationPanel::Text() const {
    // The method returns a reference, so the fallback has to outlive the call.
    static const std::string none;
    const Engine::Text* text = _text.Get();
    return text ? text->Shown() : none;
}

void InvitationNotificationPanel::OnReceiveInvitation(const Invitation& invitation) {
    _invitationQueue.push_back(invitation);
    ShowNotificationIfCan();
}

void InvitationNotificationPanel::OnReceiveInvitationReply(const Invitation& invitation) {
    // Replies share the queue with invitations, so both appear in order of arrival; the state
    // tells them apart later.
    _invitationQueue.push_back(invitation);
    ShowNotificationIfCan();
}

void InvitationNotificationPanel::ShowNotificationIfCan() {
    // A refused entry shows nothing, so the next one is tried at once rather than waiting for
    // an arrival that may never come.
    while (!_invitationQueue.empty() && !Showing()) {
        // Copied before the pop, which destroys the front entry.
        Invitation next = _invitationQueue.front();
        _invitationQueue.pop_front();
        if (UserById(GetWorld(), next.inviterId)) {
            SetInvitation(next);
            Show(true, nullptr);
            return;
        }
        GetWorld().GetLog().Write("Invitation from unknown user " + next.inviterId + " refused");
        // Only an invitation waits for an answer. A reply from the queue ends here with the log
        // line.
        if (next.state == InvitationState::Waiting)
            _invitationReplied.Invoke(next, false);
    }
}

void InvitationNotificationPanel::SetInvitation(const Invitation& invitation) {
    _invitation = invitation;
    // A new number for each notification makes every timer and pop-up button of the earlier ones
    // stale.
    ++_shown;
    const bool waiting = invitation.state == InvitationState::Waiting;
    // A reply counts as answered from the start, so neither a button nor the timer can send
    // anything for it.
    _answered = !waiting;
    std::string text;
    if (invitation.state == InvitationState::Rejected) {
        const Game::User* user = UserById(GetWorld(), invitation.friendId);
        // Where a name is not known the id stands in, so the text still says who or which table.
        text = Localisation::FormattedSource("{0} Can't Play Right Now",
                                             user ? user->Name() : invitation.friendId);
    } else if (waiting) {
        const Game::User* user = UserById(GetWorld(), invitation.inviterId);
        const auto room = ResourceManager::GetRoomInfoById(invitation.roomInfoId);
        text = Localisation::FormattedSource(
            "{0} is Invited to {1} Table",
            {user ? user->Name() : invitation.inviterId,
             room ? Localisation::Localised(GetWorld(), room->Name()) : invitation.roomInfoId});
    }
    if (Engine::Text* label = _text.Get())
        label->text = text;
    if (Engine::Button* button = _rejectBtn.Get())
        button->GetGameObject().SetActive(waiting);
    if (Engine::Button* button = _acceptBtn.Get())
        button->GetGameObject().SetActive(waiting);
}

// The timer starts when the show has finished, so the animation takes nothing from the ten or
// three seconds.
void InvitationNotificationPanel::OnShowCompleted() {
    const std::uint64_t shown = _shown;
    const float delay = static_cast<float>(
        _invitation.state == InvitationState::Waiting ? NOTIFICATION_TIME_OUT : REPLY_TIME_OUT);
    StartCoroutine(DelayCall(delay, [this, shown] { TimeOut(shown); }));
}

void InvitationNotificationPanel::TimeOut(std::uint64_t shown) {
    // Timers are not cancelled. If notification 4 is answered after six seconds and 5 comes up,
    // the timer of 4 still fires, finds 4 != 5 and leaves 5 alone.
    if (shown != _shown || !Showing() || CurrentShowState() == ShowState::HideAnimation)
        return;
    // For a reply there is no answer to take, so it just closes.
    if (TakeAnswer())
        _invitationReplied.Invoke(_invitation, false);
    Exit();
}

bool InvitationNotificationPanel::Answerable() const {
    return !_answered && Showing() && CurrentShowState() != ShowState::HideAnimation;
}

// The flag is set before the caller raises the reply event, so nothing that the event sets off can
// answer a second time.
bool InvitationNotificationPanel::TakeAnswer() {
    if (!Answerable())
        return false;
    _answered = true;
    return true;
}

// During a game the answer is not taken yet, only asked about. The timer keeps running behind the
// pop-up and may decline first.
void InvitationNotificationPanel::Accept() {
    if (!Answerable())
        return;
    if (!Tavrin::GameManager::PlayingGame()) {
        AcceptInvitation();
        return;
    }
    // The confirmation may come back after the notification was answered or replaced: it then
    // answers nothing.
    const std::uint64_t shown = _shown;
    using B = PopUpPanel::ViewModel::Button;
    PopUpPanel::ViewModel model;
    model.Title = "Are you sure?";
    model.Message = "Currently Playing Game Will be interrupt you may loose chips";
    model.Buttons.push_back(B{"No",
                              [this, shown] {
                                  if (shown == _shown)
                                      Reject();
                              },
                              B::POSITIVE_COLOR});
    // "Yes" tests Answerable itself, because AcceptInvitation can open the store offer before it
    // takes the answer. "No" needs no such test, as Reject begins by taking the answer.
    model.Buttons.push_back(B{"Yes",
                              [this, shown] {
                                  if (shown == _shown && Answerable())
                                      AcceptInvitation();
                              },
                              B::NEGATIVE_COLOR});
    ShowPopUp(std::move(model));
}

void InvitationNotificationPanel::AcceptInvitation() {
    const auto room = ResourceManager::GetRoomInfoById(_invitation.roomInfoId);
    // An unknown table kind gets the same treatment as too few chips. With a price of 500, 499
    // chips lead to the store offer and a refusal, while 500 are enough.
    if (!room || ResourceManager::Coins(GetWorld()) < room->Chips()) {
        using B = PopUpPanel::ViewModel::Button;
        PopUpPanel::ViewModel model;
        model.Title = "Not Enough Chips?";
        model.Message = "You don't have enough chips.Do you want to Open Store?";
        model.Buttons.push_back(B{"Ok", [] { Menu::ChipOffer::ShowStore(); }, B::POSITIVE_COLOR});
        ShowPopUp(std::move(model));
        // This works only because the answer is still free here; taking it before the chip check
        // would leave the inviter without a reply.
        Reject();
        return;
    }
    if (!TakeAnswer())
        return;
    // Filled before Exit, because closing can bring up the next queued entry, which overwrites
    // _invitation.
    Tavrin::LoadGameData data;
    data.MultiPlayer = true;
    data.RoomInfoId = _invitation.roomInfoId;
    data.ExpectRoomId = _invitation.roomId;
    data.ExpectIndex = _invitation.inviteIndex;
    Exit();
    Tavrin::MultiPlayer::LevelManager::AcceptInvitation(GetWorld(), data);
}

void InvitationNotificationPanel::Reject() {
    if (!TakeAnswer())
        return;
    // The reply goes out before Exit for the same reason: _invitation must still be the one being
    // refused.
    if (_invitationReplied.HasHandlers())
        _invitationReplied.Invoke(_invitation, false);
    Exit();
}

void InvitationNotificationPanel::Hide(bool animate, std::function<void()> completed) {
    // The base class hides first, since the queue moves on only when Showing() is false.
    ShowHidable::Hide(animate, std::move(completed));
    // Only an animated hide reports its end; the queue must move on after either.
    if (!animate || !anim.Get())
        ShowNotificationIfCan();
}

// An animated hide ends here, and the next entry can take the free place.
void InvitationNotificationPanel::OnHideCompleted() {
    ShowNotificationIfCan();
}

// A second call returns the panel already registered, so the shared interface keeps a single one.
InvitationNotificationPanel* BuildInvitationNotificationPanel(SharedUIManager& shared) {
    if (auto* existing = SharedUIManager::InvitationNotificationPanel())
        return existing;
    Engine::World& world = shared.GetWorld();
    Engine::GameObject* panelObject =
        UiFactory::Element(world, &shared.GetGameObject(), "InvitationNotificationPanel");
    UiFactory::RectOf(*panelObject).Place({0.5f, 0}, {0.5f, 0}, {0, 16}, {620, 150});
    Engine::Image* window = UiFactory::Window(*panelObject, "Window", {620, 150});
    Engine::GameObject& w = window->GetGameObject();
    Engine::Text* text = UiFactory::Label(w, "Text", "", 24, UiTheme::BODY);
    UiFactory::RectOf(text->GetGameObject()).Place({0.5f, 0}, {0.5f, 0}, {0, 14}, {580, 64});
    Engine::Button* reject = UiFactory::Button(w, "RejectBtn", "Decline", {160, 48});
    // Centres at -95 and 95 with widths of 160 leave a gap of 30 between the buttons.
    UiFactory::RectOf(reject->GetGameObject()).Place({0.5f, 1}, {0.5f, 1}, {-95, -14}, {160, 48});
    Engine::Button* accept = UiFactory::Button(w, "AcceptBtn", "Accept", {160, 48});
    UiFactory::RectOf(accept->GetGameObject()).Place({0.5f, 1}, {0.5f, 1}, {95, -14}, {160, 48});

    auto* panel = panelObject->AddComponent<InvitationNotificationPanel>();
    panel->SetParts(text, reject, accept);
    // Hide checks this handle to decide whether the end of the hide will be reported or the queue
    // must move on at once.
    panel->anim = Engine::HandleOf(UiFactory::AddShowHideAnimation(*panelObject, &UiFactory::RectOf(w)));
    panelObject->SetActive(false);
    shared.SetInvitationNotificationPanel(panel);
    // The registrar sits on the shared object, as the panel's own object has just been switched
    // off.
    shared.GetGameObject().AddComponent<InvitationReceiverRegistrar>()->panel = Engine::HandleOf(panel);
    return panel;
}
