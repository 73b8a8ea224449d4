/*
 * Converts texts between the engine's UTF-16 and the runtime's UTF-8, and holds the checks and the
 * callback that the exports share.
 */
#include "tools/web_runtime/exports/strings.h"

#include <atomic>
#include <climits>
#include <stdexcept>

#include "tools/web_runtime/runtime/objects.h"
#include "tools/web_runtime/text/utf.h"

namespace zarn::webrt::exports {
namespace {

// Atomic, so that it can be set on one thread while another reads it.
std::atomic<AweStringCallback> stringCallback{nullptr};

}  // namespace

std::string FromUnits(const char16_t* units) {
    if (!units) return {};
    std::optional<std::string> utf8 = text::Utf16ToUtf8(std::u16string_view(units));
    return utf8 ? std::move(*utf8) : std::string();
}

void RequireLivePage(const AweWebView* view) {
    if (!view || !view->page) throw std::invalid_argument("no such web view");
    if (view->page->Crashed()) throw std::runtime_error("the page of this web view has gone");
}

void SetStringCallback(AweStringCallback callback) { stringCallback = callback; }

const char16_t* HandBack(std::string_view utf8) {
    // Read once, so that the test and the call below use the same callback even if it is replaced
    // meanwhile.
    const AweStringCallback callback = stringCallback;
    if (!callback) return nullptr;
    std::optional<std::u16string> units = text::Utf8ToUtf16(utf8);
    // Invalid UTF-8 reaches the callback as an empty text of length 0, so the engine still gets
    // the callback's result.
    if (!units) units.emplace(u"");
    const auto length = static_cast<int32_t>(std::min<size_t>(units->size(), INT32_MAX));
    return callback(units->c_str(), length);
}

}  // namespace zarn::webrt::exports
