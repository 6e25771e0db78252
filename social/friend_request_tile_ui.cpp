/*
 * Shows one pending friend request and reports the player's answer through Answered. SetUser fills
 * the row and opens it for an answer; a press on either button closes it again before the event
 * goes out.
 */
#include "social/friend_request_tile_ui.h"

#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "social/avatar_image.h"

void FriendRequestTileUI::SetParts(Engine::Text* nameTxt, AvatarImage* img, Engine::Button* acceptBtn,
                                   Engine::Button* declineBtn) {
    _nameTxt = Engine::HandleOf(nameTxt);
    _img = Engine::HandleOf(img);
    _acceptBtn = Engine::HandleOf(acceptBtn);
    _declineBtn = Engine::HandleOf(declineBtn);
    if (acceptBtn)
        acceptBtn->onClick.AddListener([this] { OnClickAccept(); });
    if (declineBtn)
        declineBtn->onClick.AddListener([this] { OnClickDecline(); });
}

void FriendRequestTileUI::SetUser(const Game::User& user) {
    if (auto* name = _nameTxt.Get())
        name->text = user.Name();
    if (auto* img = _img.Get())
        img->SetUrl(user.AvatarUrl());
    _user = user;
    // Rows are reused, so a newly filled one must not inherit the locked buttons of the last
    // answer.
    SetAnswerable(true);
}

void FriendRequestTileUI::SetAnswerable(bool answerable) {
    _answerable = answerable;
    for (auto* button : {_acceptBtn.Get(), _declineBtn.Get()})
        if (button)
            button->interactable = answerable;
}

void FriendRequestTileUI::Answer(bool accept) {
    if (!_answerable)
        return;
    // Locked before the event, so a listener that refills the row at once has the last word.
    SetAnswerable(false);
    Answered.Invoke(*this, accept);
}
