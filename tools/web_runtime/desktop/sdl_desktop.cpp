/*
 * Answers questions about the keyboard and the clipboard by calling SDL directly, with no state of
 * its own; every call first checks that SDL's video part is initialised.
 */
#include "tools/web_runtime/desktop/sdl_desktop.h"

#include <SDL.h>

#include <string>

namespace zarn::webrt::desktop {
namespace {

/// Nothing of the desktop is known until the program's window system is up.
bool WindowSystemUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

class Sdl final : public devtools::Desktop {
public:
    std::optional<bool> ControlHeld() const override {
        if (!WindowSystemUp()) return std::nullopt;
        return (SDL_GetModState() & KMOD_CTRL) != 0;
    }

    std::optional<std::string> ClipboardText() const override {
        if (!WindowSystemUp()) return std::nullopt;
        if (!SDL_HasClipboardText()) return std::string();
        char* text = SDL_GetClipboardText();
        // SDL hands over a string it allocated, so the text is copied before that string is freed.
        std::string copy = text ? text : "";
        SDL_free(text);
        return copy;
    }

    bool SetClipboardText(std::string_view text) override {
        // A string view need not end in a zero, which SDL expects.
        return WindowSystemUp() && SDL_SetClipboardText(std::string(text).c_str()) == 0;
    }
};

}  // namespace

std::shared_ptr<devtools::Desktop> SdlDesktop() { return std::make_shared<Sdl>(); }

}  // namespace zarn::webrt::desktop
