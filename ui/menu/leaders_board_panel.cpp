/*
 * Fetches the leaders whenever the panel is enabled and turns the answer into rows made by the row
 * template. LoadLeadersboard clears the old rows and asks the backend; OnLoaded then ends the
 * loading state and shows either the rows or the error group. SetParts must run before the panel
 * is first enabled, or there is no content to fill.
 */
#include "ui/menu/leaders_board_panel.h"

#include "backend/backend_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "ui/menu/leader_board_tile_ui.h"

namespace Menu {

namespace {

Engine::Handle<Engine::GameObject> ObjectHandle(Engine::GameObject* object) {
    return object ? object->GetHandle() : Engine::Handle<Engine::GameObject>{};
}

}  // namespace

void LeadersBoardPanel::SetParts(Engine::GameObject* content, Engine::GameObject* loadingEffect,
                                 Engine::GameObject* errorGroup, Engine::Text* errorTxt,
                                 RowTemplate rowTemplate) {
    _content = ObjectHandle(content);
    _loadingEffect = ObjectHandle(loadingEffect);
    _errorGroup = ObjectHandle(errorGroup);
    _errorTxt = Engine::HandleOf(errorTxt);
    _rowTemplate = std::move(rowTemplate);
}

void LeadersBoardPanel::OnEnable() {
    ShowHidable::OnEnable();
    LoadLeadersboard();
}

void LeadersBoardPanel::LoadLeadersboard() {
    for (auto& tile : _tiles)
        if (auto* row = tile.Get())
            GetWorld().Destroy(&row->GetGameObject());
    _tiles.clear();
    if (auto* loading = _loadingEffect.Get())
        loading->SetActive(true);
    // If load 1 is still under way when load 2 starts, the counter stands at 2 and the answer
    // carrying 1 is dropped.
    const int load = ++_load;
    BackendManager* backend = BackendManager::Instance();
    if (!backend) {
        // Without a backend the load ends at once as a failure, which also takes down the loading
        // effect switched on above.
        OnLoaded({}, true);
        return;
    }
    // The answer may arrive after the panel is destroyed, so the callback holds a handle and not
    // this.
    Engine::Handle<LeadersBoardPanel> self = Engine::HandleOf(this);
    backend->GetLeadersBoard("Coins", [self, load](const std::vector<Game::User>& users,
                                                   const std::optional<BackendError>& error) {
        LeadersBoardPanel* panel = self.Get();
        // Closed, or loaded again meanwhile: the answer is stale.
        if (!panel || !panel->GetGameObject().ActiveInHierarchy() || load != panel->_load)
            return;
        panel->OnLoaded(users, error.has_value());
    });
}

void LeadersBoardPanel::OnLoaded(const std::vector<Game::User>& users, bool failed) {
    if (auto* loading = _loadingEffect.Get())
        loading->SetActive(false);
    if (auto* group = _errorGroup.Get())
        group->SetActive(failed);
    if (auto* text = _errorTxt.Get())
        text->text = failed ? "*Something went wrong" : "";
    if (failed || !_content.Get() || !_rowTemplate)
        return;
    BackendManager* backend = BackendManager::Instance();
    const std::string mine = backend ? backend->PlayerId() : std::string();
    for (std::size_t i = 0; i < users.size(); ++i) {
        LeaderBoardTileUI* row = _rowTemplate(*_content.Get(), static_cast<int>(i));
        if (!row)
            continue;
        // The place comes from the order of the answer: index 0 becomes place 1. A row the
        // template could not make still uses up its number. An empty player id marks no row.
        row->SetMViewModel({static_cast<int>(i) + 1, !mine.empty() && users[i].Id() == mine, users[i]});
        _tiles.push_back(Engine::HandleOf(row));
    }
}

void LeadersBoardPanel::OnClickTryAgain() {
    if (auto* group = _errorGroup.Get())
        group->SetActive(false);
    LoadLeadersboard();
}

}  // namespace Menu
