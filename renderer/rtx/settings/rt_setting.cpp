/*
 * Fetches a setting's text from the engine's service table on every call and converts it; the
 * readers share ValueText, so a missing value is recognised in one place.
 */
#include "renderer/rtx/settings/rt_setting.h"

#include <algorithm>
#include "base/text/numbers.h"

#include "renderer/common/engine/services.h"

namespace {

/// The value text, or null when the setting does not exist.
const char* ValueText(const char* name) {
    const char* text = services.GetCvarString ? services.GetCvarString(name) : nullptr;
    // Empty text counts as missing too, so a cleared setting yields the fallback.
    return text && *text ? text : nullptr;
}

}  // namespace

float rtx_setting_float(const char* name, float fallback) {
    const char* text = ValueText(name);
    return text ? B_TextToFloat(text) : fallback;
}

float rtx_setting_at_least(const char* name, float minimum, float fallback) {
    // The minimum also applies to the fallback: minimum 1 with fallback 0.5 gives 1.
    return std::max(rtx_setting_float(name, fallback), minimum);
}

int rtx_setting_int(const char* name, int fallback) {
    const char* text = ValueText(name);
    return text ? B_TextToInt(text) : fallback;
}

bool rtx_setting_on(const char* name) { return rtx_setting_int(name, 0) != 0; }

std::string_view rtx_setting_text(const char* name) {
    const char* text = ValueText(name);
    return text ? text : "";
}
