/*
 * Rewrites its object's text with the current coin balance, shortened by ToShortString, on each
 * Update; an object without a Text is skipped.
 */
#include "table_view/coin_text.h"

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/text.h"
#include "rules/code_extensions.h"

namespace Tavrin {

void CoinText::Update() {
    if (auto* text = GetGameObject().GetComponent<Engine::Text>())
        text->text = CodeExtensions::ToShortString(ResourceManager::Coins());
}

}  // namespace Tavrin
