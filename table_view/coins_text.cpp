/*
 * Rewrites its object's text with the full coin balance and a dollar sign on each Update, doing
 * nothing without a Text.
 */
#include "table_view/coins_text.h"

#include <string>

#include "backend/resource_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/text.h"

namespace Tavrin {

void CoinsText::Update() {
    if (auto* text = GetGameObject().GetComponent<Engine::Text>())
        text->text = std::to_string(ResourceManager::Coins()) + " $";
}

}  // namespace Tavrin
