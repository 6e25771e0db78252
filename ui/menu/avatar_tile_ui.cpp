/*
 * Shows a picture loaded from an address and a mark for the selected state. SetUrl starts the load
 * on an active tile; on an inactive one it just stores the address, and OnEnable starts the load
 * later. Disabling drops the image task, so the next enabling loads again.
 */
#include "ui/menu/avatar_tile_ui.h"

#include "platform/engine/game_object.h"
#include "platform/engine/ui/image.h"
#include "ui/menu/picture_texture.h"

void AvatarTileUI::SetParts(Engine::Image* img, Engine::GameObject* selectedEffect) {
    _img = Engine::HandleOf(img);
    _selectedEffect = selectedEffect ? selectedEffect->GetHandle() : Engine::Handle<Engine::GameObject>{};
    // Applies a selection made before the effect object was known.
    SetSelected(_selected);
}

void AvatarTileUI::SetSelected(bool value) {
    if (auto* effect = _selectedEffect.Get())
        effect->SetActive(value);
    _selected = value;
}

void AvatarTileUI::SetUrl(const std::string& url) {
    _url = url;
    // The running load uses _imgTask, so it is stopped before the task is reset.
    StopAllCoroutines();
    _imgTask.reset();
    if (GetGameObject().ActiveInHierarchy() && !_url.empty())
        StartCoroutine(LoadPicture());
}

void AvatarTileUI::OnEnable() {
    Engine::Selectable::OnEnable();
    if (!_imgTask && !_url.empty())
        StartCoroutine(LoadPicture());
}

void AvatarTileUI::OnDisable() {
    Engine::Selectable::OnDisable();
    _imgTask.reset();
}

Engine::Task AvatarTileUI::LoadPicture() {
    _imgTask.emplace(GetWorld(), _url, true, false);
    const Engine::WaitUntil wait = _imgTask->Wait();
    co_await wait;
    if (auto* img = _img.Get()) {
        // The task is checked again because it may have been reset during the wait; without a
        // picture the texture is cleared.
        auto picture = _imgTask ? _imgTask->Sprite() : nullptr;
        img->texture = picture ? PictureTexture::Of(*picture) : nullptr;
    }
}
