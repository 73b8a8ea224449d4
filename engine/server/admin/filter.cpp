/*
 * Refuses clients by rules read from a text, one to a line, that match either the address or a
 * user-info value. Each parse replaces the whole list and skips unreadable lines with a warning.
 * The check walks the rules in the order of the text, so the first match gives the reason.
 */
#include "engine/server/admin/filter.h"

#include <string>
#include <vector>

#include "base/bytes/byte_bits.h"
#include "base/text/color_codes.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "engine/common/files/files.h"
#include "engine/common/net/address.h"
#include "engine/common/print.h"
#include "engine/common/util/wildcard.h"
#include "engine/server/cvars.h"

namespace {

constexpr char kDefaultReason[] = "You are banned from this server.";

/// One line: "ip <address>[/<bits>] [reason]", or "<user-info key> <pattern> [reason]".
struct Rule {
    std::string key;
    std::string pattern;
    std::string reason;
    net_address_t network{};  ///< Of an "ip" rule.
    int prefixBits = 0;
};

std::vector<Rule> rules;

bool ParseNetwork(Rule& rule) {
    const std::string_view text = rule.pattern;
    const std::string_view host = text.substr(0, text.find('/'));
    // A name would be looked up, and hold the server up.
    const bool isIPv6 = host.find(':') != host.npos;
    if (host.find_first_not_of(isIPv6 ? "0123456789abcdefABCDEF:." : "0123456789.") != host.npos) return false;
    if (NET_ParseAddress(host, rule.network) != kAddressWithoutPort) return false;

    const auto allBits = static_cast<uint32_t>(NET_AddressBytes(rule.network).size() * kByteBits);
    const uint32_t bits =
        host == text ? allBits : B_ParseUnsignedDecimal(text.substr(host.size() + 1)).value_or(UINT32_MAX);
    rule.prefixBits = static_cast<int>(bits);
    return bits <= allBits;
}

bool Matches(const Rule& rule, const net_address_t& address, std::string_view userinfo) {
    // Only ParseNetwork sets the network, so its type tells "ip" rules from the others.
    if (rule.network.type != kAddressNone) return NET_SamePrefix(address, rule.network, rule.prefixBits);
    std::string value(Info_Find(userinfo, rule.key));
    return Com_WildcardMatch(rule.pattern, B_StripColors(value.data()));
}

}  // namespace

void SV_ParseFilter(const char* text, const char* source) {
    rules.clear();
    for (std::string_view rest = text; !rest.empty();) {
        const std::string line(rest.substr(0, rest.find('\n')));
        // The newline goes too, but the last line may have none, and removing more than is left is
        // undefined.
        rest.remove_prefix(std::min(line.size() + 1, rest.size()));

        TextCursor cursor(line.c_str());
        // Braces keep the three calls in order. The reason is a single token, and anything after
        // it on the line is dropped.
        Rule rule = {B_NextTokenAnyLine(cursor), B_NextTokenAnyLine(cursor), B_NextTokenAnyLine(cursor)};
        if (rule.key.empty()) continue;
        if (rule.pattern.empty() || (B_SameTextNoCase(rule.key, "ip") && !ParseNetwork(rule))) {
            Com_ConsolePrintf("^3WARNING: %s: cannot read the rule %s\n", source, line.c_str());
            continue;
        }
        if (rule.reason.empty()) rule.reason = kDefaultReason;
        rules.push_back(std::move(rule));
    }
}

void SV_LoadFilter() {
    const char* path = svCvars.filterFile->text;
    // An empty cvar still parses an empty text, which clears the old rules.
    SV_ParseFilter(*path ? FileContents(path).Text() : "", path);
}

// The reason points into the rule list, so it lasts only until the next SV_ParseFilter.
const char* SV_FilterRefusal(const net_address_t& address, std::string_view userinfo) {
    if (NET_AddressBytes(address).empty()) return nullptr;
    for (const Rule& rule : rules) {
        if (Matches(rule, address, userinfo)) return rule.reason.c_str();
    }
    return nullptr;
}
