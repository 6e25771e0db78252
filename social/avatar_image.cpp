#include "social/avatar_image.h"

#include "platform/engine/ui/image.h"
#include "ui/menu/picture_texture.h"

void AvatarImage::SetImage(Engine::Image* image) {
    _image = Engine::HandleOf(image);
    _standInShown = false;
}

void AvatarImage::SetUrl(const std::string& url) {
    if (_task && _task->Url() == url)
        return;
    if (_task)
        _task->Cancel();
    _task.reset();
    _shownPicture = nullptr;
    _standInShown = false;
    if (!url.empty())
        _task.emplace(GetWorld(), url, true, false);
}

void AvatarImage::Update() {
    Engine::Image* image = _image.Get();
    if (!image)
        return;
    std::shared_ptr<const Picture> picture = _task && _task->IsDone() ? _task->Sprite() : nullptr;
    if (picture) {
        if (picture != _shownPicture) {
            _shownPicture = picture;
            image->texture = PictureTexture::Of(*picture);
        }
        return;
    }
    if (!_standInShown) {
        image->texture = PictureTexture::BuiltInAvatar(0);
        // Stays false while the texture is null, so the next update asks again.
        _standInShown = image->texture != nullptr;
    }
}
