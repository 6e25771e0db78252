/*
 * Copies text to and from SDL's clipboard, doing nothing without the video system; SDL's returned
 * buffer is copied, then released with SDL_free.
 */
#include "platform/engine/sdl_clipboard.h"

#include <SDL.h>

namespace Engine {

std::string SdlClipboard::GetText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return {};
    char* text = SDL_GetClipboardText();
    if (!text)
        return {};
    std::string copy(text);
    SDL_free(text);
    return copy;
}

void SdlClipboard::SetText(const std::string& utf8) {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetClipboardText(utf8.c_str());
}

}  // namespace Engine
