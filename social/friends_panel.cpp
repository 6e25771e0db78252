/*
 * Runs the friends list, the incoming requests and the sending of requests by code, with
 * MessengerManager as the source of it all. OnEnable resets the view, subscribes to friend changes
 * and starts a read of the requests; Update repeats that read on a timer. Friends are fetched from
 * the messenger at each redraw, while requests are kept in _requests as last read. Answers from
 * the messenger may come after the panel is closed or destroyed, so the callbacks hold a handle
 * instead of a pointer, and the busy count must be balanced on each way out.
 */
#include "social/friends_panel.h"

#include <algorithm>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "platform/localisation/text_source.h"
#include "social/conversation_panel.h"
#include "social/friend_request_tile_ui.h"
#include "social/friend_tile_ui.h"
#include "social/messenger_manager.h"
#include "social/typed_text.h"
#include "ui/menu/form_panel.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/ui_theme.h"

namespace {

// Stands outside the class because callbacks need it when the panel, and its busy count, no longer
// exist.
void HideProgress() {
    if (ProgressPanel* progress = SharedUIManager::ProgressPanel(); progress && progress->Showing())
        progress->Hide(true, nullptr);
}

}  // namespace

void FriendsPanel::SetParts(const Parts& parts) {
    _codeTxt = Engine::HandleOf(parts.codeTxt);
    _codeField = Engine::HandleOf(parts.codeField);
    _statusTxt = Engine::HandleOf(parts.statusTxt);
    _noFriendsTxt = Engine::HandleOf(parts.noFriendsTxt);
    _noRequestsTxt = Engine::HandleOf(parts.noRequestsTxt);
    _moreRequestsTxt = Engine::HandleOf(parts.moreRequestsTxt);
    _pageTxt = Engine::HandleOf(parts.pageTxt);
    _pager = parts.pager ? parts.pager->GetHandle() : Engine::Handle<Engine::GameObject>{};
    _conversation = Engine::HandleOf(parts.conversation);
    // Rows and their subscriptions are replaced together, so wiring a new set does not leave the
    // old rows in the list.
    _friendRows.clear();
    _requestRows.clear();
    _rowEvents.clear();
    // Unlike the other parts, the rows are used without a null check: each pointer in both lists
    // must be valid.
    for (FriendTileUI* row : parts.friendRows) {
        _friendRows.push_back(Engine::HandleOf(row));
        _rowEvents.push_back(
            row->MessageClicked.Subscribe([this](FriendTileUI& tile) { OpenConversation(tile.User()); }));
    }
    for (FriendRequestTileUI* row : parts.requestRows) {
        _requestRows.push_back(Engine::HandleOf(row));
        _rowEvents.push_back(row->Answered.Subscribe(
            [this](FriendRequestTileUI& tile, bool accept) { Answer(tile.User(), accept); }));
    }
    if (Engine::InputField* field = parts.codeField) {
        field->characterLimit = 16;
        field->onSubmit.AddListener([this](const std::string&) { OnClickAdd(); });
    }
}

void FriendsPanel::OnEnable() {
    ShowHidable::OnEnable();
    _friendsChanged = MessengerManager::FriendsChanged(GetWorld()).Subscribe([this] { ShowFriends(); });
    _page = 0;
    // Dropped before ShowFriends runs below, or a friend gained while the panel was closed would
    // be announced in answer to an old request.
    _friendsWhenAsked.reset();
    SetStatus("", UiTheme::BODY);
    if (Engine::InputField* field = _codeField.Get())
        field->SetText("");
    _requests.clear();
    // Written afresh on each opening, in the language of the moment.
    if (Engine::Text* code = _codeTxt.Get())
        code->text.clear();
    ShowCode();
    ShowFriends();
    ShowRequests();
    LoadRequests(true);
    // Takes no callback; the list is drawn again when FriendsChanged fires.
    if (MessengerManager* messenger = MessengerManager::Instance(GetWorld()))
        messenger->RefreshFriends();
}

void FriendsPanel::OnDisable() {
    ShowHidable::OnDisable();
    // No redraws while closed. OnEnable subscribes again and draws the list from the messenger's
    // current friends.
    _friendsChanged.Reset();
}

void FriendsPanel::Update() {
    ShowCode();
    // Unscaled time keeps the reads going when game time is slowed or stopped. LoadRequests
    // restarts the wait, so a read at 100 s, whatever caused it, puts the next one at about 110 s.
    const double now = GetWorld().GetClock().UnscaledTime();
    if (now - _refreshedAt < REFRESH_SECONDS)
        return;
    LoadRequests(false);
    if (MessengerManager* messenger = MessengerManager::Instance(GetWorld()))
        messenger->RefreshFriends();
}

// Runs each frame because the code may arrive after opening. The label is written only when the
// code differs from the last one shown or the label is empty, which is how OnEnable forces a fresh
// text.
void FriendsPanel::ShowCode() {
    MessengerManager* messenger = MessengerManager::Instance(GetWorld());
    const std::string code = messenger ? messenger->PlayerCode() : std::string();
    Engine::Text* label = _codeTxt.Get();
    if (!label || (code == _shownCode && !label->text.empty()))
        return;
    _shownCode = code;
    label->text = code.empty() ? Localisation::Localised(GetWorld(), "Your code shows once you are online.")
                               : Localisation::LocalisedFormat(GetWorld(), "Your code: {0}", code);
}

std::vector<Game::User> FriendsPanel::SortedFriends() const {
    MessengerManager* messenger = MessengerManager::Instance(GetWorld());
    std::vector<Game::User> friends = messenger ? messenger->Friends() : std::vector<Game::User>{};
    // Two groups, Available and the rest, so Playing and Offline friends are mixed by name. The
    // stable sort keeps friends of equal name in the messenger's order, so they do not swap rows
    // between redraws.
    std::stable_sort(friends.begin(), friends.end(), [](const Game::User& a, const Game::User& b) {
        const bool aUp = a.Status() == Game::UserStatus::Available;
        const bool bUp = b.Status() == Game::UserStatus::Available;
        if (aUp != bUp)
            return aUp;
        return a.Name() < b.Name();
    });
    return friends;
}

void FriendsPanel::ShowFriends() {
    const std::vector<Game::User> friends = SortedFriends();
    // Set after a request by code went out. The first friend whose id is not in the set is
    // announced, once.
    if (_friendsWhenAsked)
        for (const Game::User& user : friends)
            if (!_friendsWhenAsked->contains(user.Id())) {
                _friendsWhenAsked.reset();
                SetStatus(Localisation::LocalisedFormat(GetWorld(), "{0} is now your friend.", user.Name()),
                          Menu::FormPanel::SUCCESS_COLOR);
                // Needed as well as the reset: the set is gone now, and another turn of the loop
                // would read it.
                break;
            }
    const int rows = static_cast<int>(_friendRows.size());
    // Rounds up: 13 friends in 6 rows give (13 + 5) / 6 = 3 pages. No friends still count as one
    // page, and no rows must not lead to a division by zero.
    const int pages = rows == 0 ? 1 : std::max(1, (static_cast<int>(friends.size()) + rows - 1) / rows);
    // Catches a step past either end from TurnPage, and a list that shrank: on page index 2 with 6
    // friends left, it goes back to 0.
    _page = std::clamp(_page, 0, pages - 1);
    for (int i = 0; i < rows; ++i) {
        FriendTileUI* row = _friendRows[i].Get();
        if (!row)
            continue;
        // Page index 1 with 6 rows starts at friend 6, so its row 2 shows friend 8.
        const std::size_t index = static_cast<std::size_t>(_page * rows + i);
        row->GetGameObject().SetActive(index < friends.size());
        if (index < friends.size())
            row->SetUser(friends[index]);
    }
    if (Engine::Text* none = _noFriendsTxt.Get())
        none->GetGameObject().SetActive(friends.empty());
    if (Engine::GameObject* pager = _pager.Get())
        pager->SetActive(pages > 1);
    if (Engine::Text* page = _pageTxt.Get())
        page->text = std::to_string(_page + 1) + " / " + std::to_string(pages);
}

void FriendsPanel::TurnPage(int step) {
    // May go out of range here; ShowFriends clamps it before use.
    _page += step;
    ShowFriends();
}

void FriendsPanel::ShowRequests() {
    for (std::size_t i = 0; i < _requestRows.size(); ++i) {
        FriendRequestTileUI* row = _requestRows[i].Get();
        if (!row)
            continue;
        row->GetGameObject().SetActive(i < _requests.size());
        if (i < _requests.size())
            row->SetUser(_requests[i]);
    }
    if (Engine::Text* none = _noRequestsTxt.Get())
        none->GetGameObject().SetActive(_requests.empty());
    if (Engine::Text* more = _moreRequestsTxt.Get()) {
        // The sizes are unsigned, so they are compared before subtracting. With 7 requests and 4
        // rows, 3 are waiting; with 2 requests the result is 0 instead of a huge number.
        const std::size_t waiting =
            _requests.size() > _requestRows.size() ? _requests.size() - _requestRows.size() : 0;
        more->GetGameObject().SetActive(waiting > 0);
        more->text = Localisation::LocalisedFormat(GetWorld(), "{0} more waiting", std::to_string(waiting));
    }
}

void FriendsPanel::LoadRequests(bool busy) {
    // Set before the messenger is checked, so without one Update also waits the full interval
    // instead of trying each frame.
    _refreshedAt = GetWorld().GetClock().UnscaledTime();
    MessengerManager* messenger = MessengerManager::Instance(GetWorld());
    if (!messenger)
        return;
    // Numbers this read. If read 5 starts while 4 is still out, the answer to 4 no longer matches
    // _requestLoad and is dropped, even when it comes last.
    const int load = ++_requestLoad;
    if (busy)
        BeginBusy();
    messenger->GetFriendRequests(
        [self = Engine::HandleOf(this), load, busy](const std::vector<Game::User>& requests,
                                                    const std::optional<BackendError>& error) {
            FriendsPanel* panel = self.Get();
            // The busy count went with the panel, so the indicator is hidden directly.
            if (!panel) {
                if (busy)
                    HideProgress();
                return;
            }
            // Comes before the stale check: a dropped answer must still give back its BeginBusy,
            // or the indicator would stay up.
            if (busy)
                panel->EndBusy();
            // Closed, or read again meanwhile: the answer is stale.
            if (!panel->GetGameObject().ActiveInHierarchy() || load != panel->_requestLoad)
                return;
            // A failed read keeps the requests already shown. The timed reads fail silently, so
            // they do not overwrite the status line every few seconds.
            if (error) {
                if (busy)
                    panel->SetStatus(error->errorMessage, Menu::FormPanel::ERROR_COLOR);
                return;
            }
            panel->_requests = requests;
            panel->ShowRequests();
        });
}

void FriendsPanel::OnClickAdd() {
    Engine::InputField* field = _codeField.Get();
    MessengerManager* messenger = MessengerManager::Instance(GetWorld());
    if (!field || !Showing())
        return;
    // Trimmed first, so a field holding just blanks counts as empty.
    const std::string code = TypedText::Trimmed(field->GetText());
    if (code.empty()) {
        SetStatus(Localisation::Localised(GetWorld(), "Type your friend's player code first."),
                  Menu::FormPanel::ERROR_COLOR);
        return;
    }
    if (!messenger) {
        SetStatus(Localisation::Localised(GetWorld(), "Friends are not available right now."),
                  Menu::FormPanel::ERROR_COLOR);
        return;
    }
    SetStatus("", UiTheme::BODY);
    _friendsWhenAsked.reset();  // the status line speaks of this request now
    BeginBusy();
    messenger->AddFriendByCode(
        code, [self = Engine::HandleOf(this)](const std::optional<BackendError>& error, bool becameFriends) {
            FriendsPanel* panel = self.Get();
            if (!panel) {
                HideProgress();
                return;
            }
            panel->EndBusy();
            // The typed code stays in the field on an error, to be corrected and sent again.
            if (error) {
                panel->SetStatus(error->errorMessage, Menu::FormPanel::ERROR_COLOR);
                return;
            }
            if (Engine::InputField* typed = panel->_codeField.Get())
                typed->SetText("");
            panel->SetStatus(
                Localisation::Localised(panel->GetWorld(),
                                        becameFriends ? "You are friends now: they had asked you too."
                                                      : "Request sent. You become friends once they accept."),
                Menu::FormPanel::SUCCESS_COLOR);
            // When both had asked, their request may still be in the list, so it is read again.
            // Otherwise the present friends are noted for ShowFriends to compare with; an empty
            // set counts too, so a first friend is also announced.
            if (becameFriends) {
                panel->LoadRequests(false);
            } else {
                std::set<std::string> ids;
                for (const Game::User& user : panel->SortedFriends())
                    ids.insert(user.Id());
                panel->_friendsWhenAsked = std::move(ids);
            }
        });
}

void FriendsPanel::Answer(const Game::User& user, bool accept) {
    MessengerManager* messenger = MessengerManager::Instance(GetWorld());
    if (!messenger)
        return;
    BeginBusy();
    // The callback takes a copy of the user: the reference points into the row, which may show
    // someone else by the time the answer comes.
    messenger->AnswerFriendRequest(
        user.Id(), accept,
        [self = Engine::HandleOf(this), user, accept](const std::optional<BackendError>& error) {
            FriendsPanel* panel = self.Get();
            if (!panel) {
                HideProgress();
                return;
            }
            panel->EndBusy();
            if (error)
                panel->SetStatus(error->errorMessage, Menu::FormPanel::ERROR_COLOR);
            else
                panel->SetStatus(accept ? Localisation::LocalisedFormat(
                                              panel->GetWorld(), "{0} is now your friend.", user.Name())
                                        : Localisation::LocalisedFormat(panel->GetWorld(),
                                                                        "You declined {0}.", user.Name()),
                                 Menu::FormPanel::SUCCESS_COLOR);
            // Answered or gone meanwhile: either way the list is read again.
            auto& requests = panel->_requests;
            // On success the player leaves the list at once, without waiting for the next read.
            if (!error)
                requests.erase(std::remove_if(requests.begin(), requests.end(),
                                              [&](const Game::User& r) { return r.Id() == user.Id(); }),
                               requests.end());
            // Needed after an error too: filling the rows again makes the buttons answer once
            // more.
            panel->ShowRequests();
            // Also raises the read number, so an older read still under way cannot bring the
            // answered player back.
            panel->LoadRequests(false);
        });
}

void FriendsPanel::OpenConversation(const Game::User& user) {
    if (ConversationPanel* conversation = _conversation.Get())
        conversation->Open(user);
}

void FriendsPanel::SetStatus(const std::string& text, Engine::Rgba color) {
    if (Engine::Text* status = _statusTxt.Get()) {
        status->text = text;
        status->color = color;
    }
}

std::string FriendsPanel::StatusText() const {
    const Engine::Text* status = _statusTxt.Get();
    return status ? status->text : std::string();
}

Engine::Rgba FriendsPanel::StatusColor() const {
    const Engine::Text* status = _statusTxt.Get();
    return status ? status->color : Engine::Rgba{};
}

// Counts overlapping work: the first start shows the indicator and the last end hides it. With a
// read and an add both running, the count goes 1, 2, 1, 0 and the indicator is hidden at 0.
void FriendsPanel::BeginBusy() {
    if (_busy++ == 0)
        if (ProgressPanel* progress = SharedUIManager::ProgressPanel(); progress && !progress->Showing())
            progress->Show(true, nullptr);
}

void FriendsPanel::EndBusy() {
    // The check against zero keeps an extra call from pushing the count below it, which would stop
    // the next BeginBusy from showing the indicator.
    if (_busy > 0 && --_busy == 0)
        HideProgress();
}
