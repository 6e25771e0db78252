/*
 * Prefers the clipboard service registered on the world and otherwise falls back to the world's
 * MemoryClipboard.
 */
#include "platform/engine/clipboard.h"

#include "platform/engine/memory_clipboard.h"
#include "platform/engine/world.h"

namespace Engine {

Clipboard& Clipboard::Of(World& world) {
    if (Clipboard* service = world.GetService<Clipboard>())
        return *service;
    return world.GetOrCreate<MemoryClipboard>();
}

}  // namespace Engine
