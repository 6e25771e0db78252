/*
 * Shows one user and passes on presses of the invite button. SetUser writes the name, status and
 * button state at once, while the picture comes later through a download that Update polls.
 * SetUser may be called again, as the panel does when a status changes. SetParts has to come
 * first, since missing parts are skipped.
 */
#include "social/invitation_tile_ui.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "ui/menu/picture_texture.h"

void InvitationTileUI::SetParts(Engine::Text* nameText, Engine::Text* statusTxt, Engine::Image* img,
                                Engine::Button* inviteBtn) {
    _nameText = Engine::HandleOf(nameText);
    _statusTxt = Engine::HandleOf(statusTxt);
    _img = Engine::HandleOf(img);
    _inviteBtn = Engine::HandleOf(inviteBtn);
    if (inviteBtn)
        inviteBtn->onClick.AddListener([this] { OnClickInvite(); });
}

const char* InvitationTileUI::StatusText(int status) {
    if (status == static_cast<int>(Game::UserStatus::Offline))
        return "Offline";
    if (status == static_cast<int>(Game::UserStatus::Available))
        return "Available";
    return "Playing";
}

void InvitationTileUI::SetUser(Game::User user) {
    const int status = static_cast<int>(user.Status());
    if (Engine::Text* name = _nameText.Get())
        name->text = user.Name();
    if (Engine::Text* label = _statusTxt.Get()) {
        label->text = StatusText(status);
        const int entry = status == static_cast<int>(Game::UserStatus::Offline)     ? 0
                          : status == static_cast<int>(Game::UserStatus::Available) ? 1
                                                                                    : 2;
        label->color = _offlineAvailablePlayingColors
                           ? (*_offlineAvailablePlayingColors)[static_cast<std::size_t>(entry)]
                           : Engine::Rgba{1, 1, 1, 1};
    }
    if (Engine::Button* button = _inviteBtn.Get())
        button->interactable = user.Status() == Game::UserStatus::Available;

    // A new user's picture replaces the download of the one before.
    if (_imageTask && _imageTask->Url() != user.AvatarUrl()) {
        _imageTask->Cancel();
        _imageTask.reset();
    }
    // Runs for a first user, a changed picture address or a user without one. A change of status
    // alone keeps the task, so a loaded picture does not fall back to the built-in one.
    if (!_imageTask) {
        _pictureLoaded = false;
        if (Engine::Image* img = _img.Get())
            img->texture = PictureTexture::BuiltInAvatar(0);
        if (!user.AvatarUrl().empty())
            _imageTask.emplace(GetWorld(), user.AvatarUrl(), true, false);
    }
    // Moved last, because the lines above still read from it.
    _user = std::move(user);
}

void InvitationTileUI::Update() {
    if (_pictureLoaded || !_imageTask || !_imageTask->IsDone())
        return;
    // Set even if the download gave no picture, so the result is looked at once and not on every
    // frame.
    _pictureLoaded = true;
    Engine::Image* img = _img.Get();
    if (const auto picture = _imageTask->Sprite(); img && picture)
        if (auto texture = PictureTexture::Of(*picture))
            img->texture = std::move(texture);
}

void InvitationTileUI::OnClickInvite() {
    // This method is public, so a call from elsewhere is held to the button's state too. A missing
    // button does not block it.
    const Engine::Button* button = _inviteBtn.Get();
    if (button && !button->interactable)
        return;
    InviteClicked.Invoke(*this);
}
