/*
 * Registers one texture per avatar picture with the resource manager, each with its own paint
 * callback. The callbacks share one art cache and keep it alive. Without a manager, or with
 * avatars already registered, the call does nothing.
 */
#include "apps/tavrin/menu_avatars.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "backend/resource_manager.h"
#include "platform/engine/texture.h"
#include "platform/engine/world.h"
#include "table_view/art/avatar_painter.h"
#include "table_view/art/image.h"
#include "table_view/art/scaled_art_cache.h"

void InstallMenuAvatars(Engine::World& world) {
    Engine::World::Scope scope(world);
    ResourceManager* resources = ResourceManager::Instance(world);
    if (!resources || !ResourceManager::Avatars().empty())
        return;
    // Painted at the home screen's largest use; smaller ones scale down.
    constexpr float SIZE = 112;
    auto art = std::make_shared<Tavrin::Art::ScaledArtCache>();
    std::vector<std::shared_ptr<Engine::Texture>> avatars;
    for (int i = 0; i < Tavrin::Art::AvatarPainter::COUNT; ++i)
        avatars.push_back(Engine::Texture::Painted(SIZE, SIZE, [art, i](float scale) {
            art->Use(scale);
            // At a scale of 1.5 the side is 168 pixels; the floor of 1 keeps a tiny scale from
            // giving an empty picture.
            const int side = std::max(1, static_cast<int>(std::lround(SIZE * scale)));
            const Tavrin::Art::Image& image = art->Avatar(i, side);
            return Engine::Pixels{image.width, image.height, image.pixels};
        }));
    resources->SetPictures({}, nullptr, std::move(avatars));
}
