#include "game/server/commands/ip_filters.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/fixed_vector.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

constexpr size_t kMostFilters = 1024;
constexpr size_t kAddressParts = 4;

using Address = std::array<uint8_t, kAddressParts>;
/// A part without a value matches any.
using Filter = std::array<std::optional<uint8_t>, kAddressParts>;

/// An entry without a value is free.
FixedVector<std::optional<Filter>, kMostFilters> filters;
/// What g_banIPs was last set to. It may hold only the start of the list.
char storedText[kMaxCvarText];

/// A part of a filter is read from at most this many digits; the rest begin the next part.
constexpr size_t kLongestFilterPart = 127;

std::string_view TakeDigits(std::string_view& text, size_t most = std::string_view::npos) {
    const std::string_view digits = text.substr(0, std::min(text.find_first_not_of("0123456789"), most));
    text.remove_prefix(digits.size());
    return digits;
}

/// The low 8 bits of a decimal number of any length: a part of 300 stands for 44, in a filter as in an address.
uint8_t LowByteOf(std::string_view digits) {
    uint8_t byte = 0;
    for (const char digit : digits) byte = static_cast<uint8_t>(byte * 10 + (digit - '0'));
    return byte;
}

std::optional<Filter> G_ParseIPFilter(std::string_view text) {
    Filter filter;
    for (std::optional<uint8_t>& part : filter) {
        const std::string_view rest = text;
        if (text.starts_with('*')) {
            text.remove_prefix(1);
        } else if (const std::string_view digits = TakeDigits(text, kLongestFilterPart); !digits.empty()) {
            part = LowByteOf(digits);
        } else {
            G_ConsolePrintf("Bad filter address: %.*s\n", ZARN_VIEW_ARGS(rest));
            return std::nullopt;
        }
        if (text.empty()) break;
        text.remove_prefix(1);
    }
    return filter;
}

Address ParseAddress(std::string_view text) {
    Address address{};
    for (uint8_t& part : address) {
        part = LowByteOf(TakeDigits(text));
        if (text.empty() || text[0] == ':') break;
        text.remove_prefix(1);
    }
    return address;
}

bool Matches(const Filter& filter, const Address& address) {
    return std::ranges::equal(
        filter, address, [](std::optional<uint8_t> wanted, uint8_t part) { return wanted.value_or(part) == part; });
}

void G_StoreIPFilters() {
    storedText[0] = '\0';
    for (const std::optional<Filter>& filter : filters) {
        if (!filter) continue;
        char entry[sizeof "255.255.255.255 "] = "";
        for (size_t i = 0; i < kAddressParts; ++i) {
            const std::optional<uint8_t> part = (*filter)[i];
            B_AppendFormat(entry, "%s%c", part ? B_FormatTemp("%i", *part) : "*", i + 1 < kAddressParts ? '.' : ' ');
        }
        if (std::strlen(storedText) + std::strlen(entry) >= sizeof storedText) {
            G_ConsolePrintf("g_banIPs overflowed at MAX_CVAR_VALUE_STRING\n");
            break;
        }
        B_strcat(storedText, entry);
    }
    G_SysCvarAssign("g_banIPs", storedText);
}

}  // namespace

void G_AddIPFilter(std::string_view text) {
    std::optional<Filter>* entry = std::ranges::find_if(filters, [](const auto& filter) { return !filter; });
    if (entry == filters.end() && !filters.push_back(std::nullopt)) return G_ConsolePrintf("IP filter list is full\n");
    *entry = G_ParseIPFilter(text);
    G_StoreIPFilters();
}

void G_RemoveIPFilter(std::string_view text) {
    const std::optional<Filter> filter = G_ParseIPFilter(text);
    if (!filter) return;
    std::optional<Filter>* entry = std::ranges::find(filters, filter);
    if (entry == filters.end()) return G_ConsolePrintf("Didn't find %.*s.\n", ZARN_VIEW_ARGS(text));
    entry->reset();
    G_ConsolePrintf("Removed.\n");
    G_StoreIPFilters();
}

void G_LoadIPFilters() {
    const EngineText setting = G_SysCvarText("g_banIPs");
    // After a restart the list is still in memory, with the entries for which the cvar had no room.
    if (B_SameText(setting, storedText)) return;
    filters.clear();
    storedText[0] = '\0';
    for (std::string_view rest = setting; rest.find(' ') != std::string_view::npos;) {
        if (const std::string_view mask = B_TakeUntil(rest, ' '); !mask.empty()) G_AddIPFilter(mask);
    }
}

bool G_IsAddressFiltered(std::string_view addressText) {
    const Address address = ParseAddress(addressText);
    const bool listed =
        std::ranges::any_of(filters, [&](const auto& filter) { return filter && Matches(*filter, address); });
    return listed == (g_filterBan.integer != 0);
}
