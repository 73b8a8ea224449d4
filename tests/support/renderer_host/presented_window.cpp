// The X window's own picture, for renderers that present it themselves. Apart from the rest of the program, since
// the X headers define words that it uses.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include "engine/common/error.h"
#include "tests/support/renderer_host/host.h"

namespace {

/// The channel of an X pixel that a mask selects, as a byte.
char Channel(unsigned long pixel, unsigned long mask) {
    return static_cast<char>((pixel & mask) >> __builtin_ctzl(mask));
}

}  // namespace

std::vector<char> Host_ReadPresentedWindow(SDL_Window* window, int width, int height) {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11) {
        Com_RaiseError(kErrorDrop, "the window is not an X window: %s", SDL_GetError());
    }
    // The surface presents through the window's own connection, so once that connection is in step with the server,
    // every frame presented so far is in the window.
    Display* display = system.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, system.info.x11.window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) Com_RaiseError(kErrorDrop, "the window cannot be read");
    std::vector<char> rows;
    rows.reserve(3 * width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            for (const unsigned long mask : {image->red_mask, image->green_mask, image->blue_mask}) {
                rows.push_back(Channel(pixel, mask));
            }
        }
    }
    XDestroyImage(image);
    return rows;
}
