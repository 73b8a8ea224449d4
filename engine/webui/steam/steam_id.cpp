#include "base/text/numbers.h"
#include "engine/webui/bridge/native_requests.h"

namespace {

/// The most decimal digits of a 64-bit SteamID.
constexpr size_t kSteamIdDigits = 20;

}  // namespace

bool CL_WebHost_ParseSteamId(std::string_view text, uint64_t& out) {
    out = 0;
    if (text.empty() || text.size() > kSteamIdDigits) return false;
    const std::optional<uint64_t> value = B_ParseUInt64(text);
    if (!value || *value == 0) return false;
    out = *value;
    return true;
}
