/*
 * Lists what the graphics driver reports about itself: three heading lines, then the names of its
 * extensions in two columns. The headings move a shared line position downwards, and the
 * extensions start where it ends, at 45 units below the top of the box.
 */
#include "base/math/scalar.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/ui/owner_draws/painters.h"
#include "game/ui/screen/screen.h"

namespace {

constexpr float kIndent = 2;
constexpr float kHeadingSpacing = 15;
constexpr int kHeadingChars = 30;
constexpr float kExtensionSpacing = 10;
constexpr int kExtensionChars = 20;
/// Of the extension text; the rest is not shown.
constexpr size_t kExtensionTextShown = 1023;
constexpr int kExtensionsShown = 64;

/// In two columns, as far as the box reaches, from a line of whole units.
void DrawExtensions(const OwnerDrawCall& item, float top, std::string_view extensions) {
    const MenuRect& rect = item.rect;
    const float bottom = rect.y + rect.h;
    float y = static_cast<float>(B_FloatToInt(top));
    if (y >= bottom) return;
    std::string_view rest = extensions.substr(0, kExtensionTextShown);
    bool secondColumn = false;
    // The counter rises only for names that are painted, so the empty pieces between repeated
    // spaces use up neither a place nor a column.
    for (int shown = 0; !rest.empty() && shown < kExtensionsShown;) {
        char name[kExtensionChars + 1];
        B_strncpyz(name, B_TakeUntil(rest, ' '));
        if (!name[0]) continue;
        ++shown;
        UI_PaintItemText(item, rect.x + (secondColumn ? rect.w / 2 : kIndent), y, name, kExtensionChars);
        if (secondColumn) {
            y += kExtensionSpacing;
            // The next row needs its full height and one unit more. With a box from 100 to 200 and
            // a first row at 145, rows are painted up to 185; the next would be 195, which is
            // above 189, so ten names fit.
            if (y > bottom - kExtensionSpacing - 1) return;
        }
        secondColumn = !secondColumn;
    }
}

}  // namespace

void UI_DrawRendererInfo(const OwnerDrawCall& item) {
    const ModuleGlConfig& config = uiDisplay.glConfig;
    float y = item.rect.y;
    const auto heading = [&](const char* text) {
        UI_PaintItemText(item, item.rect.x + kIndent, y, text, kHeadingChars);
        y += kHeadingSpacing;
    };
    heading(B_FormatTemp("VENDOR: %s", config.vendorText));
    heading(B_FormatTemp("VERSION: %s: %s", config.versionText, config.rendererText));
    heading(B_FormatTemp("PIXELFORMAT: color(%d-bits) Z(%d-bits) stencil(%d-bits)", config.colorBits, config.depthBits,
                         config.stencilBits));
    DrawExtensions(item, y, B_FieldText(config.extensionText));
}
