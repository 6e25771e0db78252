/*
 * Fills a container with avatar tiles and keeps at most one of them marked. OnEnable rebuilds the
 * list through SetUp, which makes a tile per address and then marks the one matching the stored
 * avatar. A click comes back through the listener added there, moves the mark, stores the address
 * and hides the panel. Tiles are held by handle, and the other methods reach them through Tiles,
 * which skips dead ones.
 */
#include "ui/menu/avatar_selection_panel.h"

#include "backend/resource_manager.h"
#include "backend/social_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "ui/menu/avatar_tile_ui.h"

void AvatarSelectionPanel::SetParts(TileTemplate tileTemplate, Engine::GameObject* content) {
    _tileTemplate = std::move(tileTemplate);
    _content = content ? content->GetHandle() : Engine::Handle<Engine::GameObject>{};
}

std::vector<AvatarTileUI*> AvatarSelectionPanel::Tiles() const {
    std::vector<AvatarTileUI*> tiles;
    for (const auto& tile : _tiles)
        if (tile)
            tiles.push_back(tile.Get());
    return tiles;
}

AvatarTileUI* AvatarSelectionPanel::SelectedAvatar() const {
    for (AvatarTileUI* tile : Tiles())
        if (tile->Selected())
            return tile;
    return nullptr;
}

void AvatarSelectionPanel::SetSelectedAvatar(AvatarTileUI* value) {
    // Unmarks the others before marking the new one, so two marks never show together; null leaves
    // all tiles unmarked.
    for (AvatarTileUI* tile : Tiles())
        if (tile != value)
            tile->SetSelected(false);
    if (value)
        value->SetSelected(true);
}

void AvatarSelectionPanel::OnEnable() {
    ShowHidable::OnEnable();
    SetUp();
}

void AvatarSelectionPanel::SetUp() {
    // Destroying waits for the frame's end; until then the old tiles neither draw nor click.
    for (AvatarTileUI* tile : Tiles()) {
        tile->GetGameObject().SetActive(false);
        GetWorld().Destroy(&tile->GetGameObject());
    }
    // The old tiles still exist until the frame ends; dropping their handles keeps them out of the
    // search for the current avatar below.
    _tiles.clear();
    Engine::GameObject* content = _content.Get();
    if (!content || !_tileTemplate)
        return;
    std::vector<std::string> urls;
    if (SocialManager* social = SocialManager::Instance(); social && social->AccessToken())
        urls.push_back(social->AvatarUrl());
    for (const std::string& url : ResourceManager::AvatarUrls())
        urls.push_back(url);
    for (const std::string& url : urls) {
        AvatarTileUI* tile = _tileTemplate(*content);
        if (!tile)
            continue;
        tile->SetUrl(url);
        tile->Clicked.AddListener([this](AvatarTileUI& clicked) { AvatarTileUIOnClicked(clicked); });
        _tiles.push_back(Engine::HandleOf(tile));
    }
    // Compared by address, and the first match wins if two tiles share one. With no match the null
    // passed on clears the selection.
    const std::string current = ResourceManager::AvatarUrl(GetWorld());
    AvatarTileUI* match = nullptr;
    for (AvatarTileUI* tile : Tiles())
        if (tile->Url() == current) {
            match = tile;
            break;
        }
    SetSelectedAvatar(match);
}

void AvatarSelectionPanel::AvatarTileUIOnClicked(AvatarTileUI& tile) {
    SetSelectedAvatar(&tile);
    ResourceManager::SetAvatarUrl(tile.Url());
    if (Showing())
        Hide(true, nullptr);
}
