/*
 * Shows one friend in a row and passes a press on the message button on as MessageClicked, with
 * the tile itself as argument.
 */
#include "social/friend_tile_ui.h"

#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "social/avatar_image.h"
#include "social/user_status_look.h"

void FriendTileUI::SetParts(Engine::Text* nameTxt, Engine::Text* statusTxt, AvatarImage* img,
                            Engine::Button* messageBtn) {
    _nameTxt = Engine::HandleOf(nameTxt);
    _statusTxt = Engine::HandleOf(statusTxt);
    _img = Engine::HandleOf(img);
    _messageBtn = Engine::HandleOf(messageBtn);
    if (messageBtn)
        messageBtn->onClick.AddListener([this] { OnClickMessage(); });
}

// Copies the user, so the row shows the presence of this moment; a later change appears when the
// panel calls SetUser again.
void FriendTileUI::SetUser(const Game::User& user) {
    if (auto* name = _nameTxt.Get())
        name->text = user.Name();
    if (auto* status = _statusTxt.Get()) {
        status->text = UserStatusLook::Text(user.Status());
        status->color = UserStatusLook::Color(user.Status());
    }
    if (auto* img = _img.Get())
        img->SetUrl(user.AvatarUrl());
    _user = user;
}
