/*
 * Fills one leaderboard row from a view model and adds the player's picture once its download has
 * finished. SetParts has to come first, because SetMViewModel writes only to widgets that are
 * already known and still alive. SetMViewModel shows the texts at once and starts the download;
 * Update then polls the task and puts the picture in.
 */
#include "ui/menu/leader_board_tile_ui.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "ui/menu/picture_texture.h"

namespace Menu {

namespace {

Engine::Handle<Engine::GameObject> ObjectHandle(Engine::GameObject* object) {
    return object ? object->GetHandle() : Engine::Handle<Engine::GameObject>{};
}

}  // namespace

void LeaderBoardTileUI::SetParts(Engine::Text* nameTxt, Engine::Text* noTxt, Engine::Text* coinTxt,
                                 Engine::GameObject* mineEffect, Engine::Image* img) {
    _img = Engine::HandleOf(img);
    _nameTxt = Engine::HandleOf(nameTxt);
    _noTxt = Engine::HandleOf(noTxt);
    _coinTxt = Engine::HandleOf(coinTxt);
    _mineEffect = ObjectHandle(mineEffect);
}

void LeaderBoardTileUI::SetMViewModel(ViewModel model) {
    _mViewModel = std::move(model);
    const Game::User& user = _mViewModel.User;
    if (auto* name = _nameTxt.Get()) {
        name->text = user.Name();
        name->color = _normalAndMineNameTxtColors[_mViewModel.IsMine ? 1 : 0];
    }
    if (auto* no = _noTxt.Get())
        no->text = std::to_string(_mViewModel.No);
    if (auto* coins = _coinTxt.Get())
        coins->text = user.Stats() ? std::to_string(user.Stats()->Coins()) : std::string();
    if (auto* mine = _mineEffect.Get())
        mine->SetActive(_mViewModel.IsMine);

    // A new row's picture replaces the download of the row's earlier user.
    if (_imageTask)
        _imageTask->Cancel();
    // A user without a picture address leaves this empty, so Update returns early and the image
    // stays blank.
    _imageTask.reset();
    _pictureShown = false;
    if (auto* img = _img.Get())
        img->texture = nullptr;
    if (!user.AvatarUrl().empty())
        _imageTask.emplace(GetWorld(), user.AvatarUrl(), true, false);
}

void LeaderBoardTileUI::Update() {
    if (_pictureShown || !_imageTask || !_imageTask->IsDone())
        return;
    // Set before the result is looked at, so a failed download is not examined again on every
    // later frame.
    _pictureShown = true;
    auto* img = _img.Get();
    if (const auto picture = _imageTask->Sprite(); img && picture)
        img->texture = PictureTexture::Of(*picture);
}

}  // namespace Menu
