/*
 * Follows the seat shown by the PlayerUI on the same object and brings in its web picture. Each
 * frame compares the avatar address and seat with the last ones handled, and a change drops the
 * old task and starts a new one. A finished task is looked at once, and a usable picture is
 * converted and handed to the view.
 */
#include "table_view/seat_photo_loader.h"

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/texture.h"
#include "table/player.h"
#include "table_view/player_ui.h"

namespace Tavrin {

namespace {

std::shared_ptr<Engine::Texture> ToTexture(const Picture& picture) {
    Engine::Pixels pixels;
    pixels.width = picture.width;
    pixels.height = picture.height;
    pixels.argb.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    // The second bound stops at the last whole RGBA group, so a short buffer leaves the remaining
    // pixels zero, which is transparent.
    for (std::size_t i = 0; i < pixels.argb.size() && i * 4 + 3 < picture.rgba.size(); ++i) {
        const std::uint32_t a = picture.rgba[i * 4 + 3];
        // Integer maths rounds down: 200 at alpha 128 gives 25600 / 255 = 100.
        auto premultiplied = [a](std::uint32_t c) { return c * a / 255; };
        pixels.argb[i] = a << 24 | premultiplied(picture.rgba[i * 4]) << 16 |
                         premultiplied(picture.rgba[i * 4 + 1]) << 8 | premultiplied(picture.rgba[i * 4 + 2]);
    }
    return Engine::Texture::FromPixels(std::move(pixels));
}

}  // namespace

void SeatPhotoLoader::Update() {
    auto* ui = GetGameObject().GetComponent<PlayerUI>();
    const Player* seat = ui ? ui->Player() : nullptr;
    std::string url = seat ? seat->AvatarUrl() : std::string();
    if (!url.empty() && ResourceManager::IsLocalUrl(url))
        url.clear();
    if (url != _url || seat != _seat) {
        _url = url;
        _seat = seat;
        _applied = false;
        _task.reset();
        if (!_url.empty())
            _task.emplace(GetWorld(), _url);
    }
    if (!_task || _applied || !_task->IsDone())
        return;
    // Set before the result is checked, so a failed download is not examined again every frame.
    _applied = true;
    const auto sprite = _task->Sprite();
    if (ui && sprite && !sprite->builtInAvatar && sprite->width > 0 && sprite->height > 0)
        ui->SetPhoto(ToTexture(*sprite));
}

}  // namespace Tavrin
