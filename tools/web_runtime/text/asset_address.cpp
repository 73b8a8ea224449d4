/*
 * Rewrites addresses between the asset spelling and the browser's, wherever they occur in a text.
 * Both directions share one scanning copy that asks a matcher at each likely position, and
 * whatever does not match in full is copied unchanged. Only scheme and host change, with the host
 * lowered; the rest of the address stays. A browser request is converted the same way and then
 * split into host and path.
 */
#include "tools/web_runtime/text/asset_address.h"

#include "base/text/text.h"

namespace zarn::webrt::text {
namespace {

constexpr std::string_view kSchemeEnd = "://";
constexpr std::string_view kBrowserScheme = "https://";
constexpr std::string_view kReservedDomain = ".invalid/";

bool IsHostCharacter(char c) {
    c = B_ToLower(c);
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    // `at` must not exceed the text's size, or the unsigned subtraction would wrap round.
    if (text.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (B_ToLower(text[at + i]) != B_ToLower(prefix[i])) return false;
    }
    return true;
}

/// The host that starts at `at` and ends before a "/", or nothing.
std::optional<std::string> HostAt(std::string_view text, size_t at) {
    std::string host;
    while (at < text.size() && IsHostCharacter(text[at])) {
        if (host.size() == kMaxHostLength) return std::nullopt;
        host += B_ToLower(text[at++]);
    }
    if (host.empty() || at >= text.size() || text[at] != '/') return std::nullopt;
    return host;
}

/// Copies the text, replacing each address that `match` recognises at a position with what it gives.
template <typename Match>
std::string Replace(std::string_view text, char firstCharacter, Match match) {
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        // A cheap filter before the full match; firstCharacter has to be lower case.
        if (B_ToLower(text[at]) != firstCharacter) continue;
        size_t consumed = 0;
        std::optional<std::string> replacement = match(at, consumed);
        if (!replacement) continue;
        out.append(text.substr(copied, at - copied));
        out += *replacement;
        at += consumed - 1;
        copied = at + 1;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace

std::string AssetAddressMap::ToBrowser(std::string_view text) const {
    const std::string prefix = scheme_ + std::string(kSchemeEnd);
    return Replace(text, B_ToLower(prefix[0]), [&](size_t at, size_t& consumed) -> std::optional<std::string> {
        if (!StartsWithNoCase(text, at, prefix)) return std::nullopt;
        std::optional<std::string> host = HostAt(text, at + prefix.size());
        if (!host) return std::nullopt;
        // The final 1 takes in the "/", which the reserved domain's text puts back.
        consumed = prefix.size() + host->size() + 1;
        return std::string(kBrowserScheme) + *host + std::string(kReservedDomain);
    });
}

std::string AssetAddressMap::ToAsset(std::string_view text) const {
    return Replace(text, kBrowserScheme[0], [&](size_t at, size_t& consumed) -> std::optional<std::string> {
        if (!StartsWithNoCase(text, at, kBrowserScheme)) return std::nullopt;
        const size_t hostStart = at + kBrowserScheme.size();
        size_t end = hostStart;
        while (end < text.size() && IsHostCharacter(text[end]) && end - hostStart <= kMaxHostLength + 8) ++end;
        // The host ends with the reserved domain, which the scan above took in as host characters.
        const std::string_view domain = kReservedDomain.substr(0, kReservedDomain.size() - 1);
        if (end - hostStart <= domain.size() || end >= text.size() || text[end] != '/') return std::nullopt;
        if (!StartsWithNoCase(text, end - domain.size(), domain)) return std::nullopt;
        std::string host;
        for (size_t i = hostStart; i < end - domain.size(); ++i) host += B_ToLower(text[i]);
        consumed = end + 1 - at;
        return scheme_ + std::string(kSchemeEnd) + host + "/";
    });
}

std::optional<AssetAddressMap::Request> AssetAddressMap::FromBrowserRequest(std::string_view url) const {
    // Without this test, a URL already in the asset spelling would pass the prefix check below.
    if (!StartsWithNoCase(url, 0, kBrowserScheme)) return std::nullopt;
    const std::string asset = ToAsset(url);
    const std::string prefix = scheme_ + std::string(kSchemeEnd);
    if (asset.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::optional<std::string> host = HostAt(asset, prefix.size());
    if (!host) return std::nullopt;
    std::string path = asset.substr(prefix.size() + host->size() + 1);
    return Request{*host, asset, std::move(path)};
}

}  // namespace zarn::webrt::text
