#include "tools/web_runtime/exports/strings.h"

#include <atomic>
#include <climits>

#include "tools/web_runtime/text/utf.h"

namespace zarn::webrt::exports {
namespace {

std::atomic<AweStringCallback> stringCallback{nullptr};

}  // namespace

std::string FromUnits(const char16_t* units) {
    if (!units) return {};
    std::optional<std::string> utf8 = text::Utf16ToUtf8(std::u16string_view(units));
    return utf8 ? std::move(*utf8) : std::string();
}

void SetStringCallback(AweStringCallback callback) { stringCallback = callback; }

const char16_t* HandBack(std::string_view utf8) {
    const AweStringCallback callback = stringCallback;
    if (!callback) return nullptr;
    std::optional<std::u16string> units = text::Utf8ToUtf16(utf8);
    if (!units) units.emplace(u"");
    const auto length = static_cast<int32_t>(std::min<size_t>(units->size(), INT32_MAX));
    return callback(units->c_str(), length);
}

}  // namespace zarn::webrt::exports
