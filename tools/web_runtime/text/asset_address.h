#pragma once

#include <optional>
#include <string>
#include <string_view>

// Pages address the runtime's data sources as "<scheme>://<host>/<path>". The browser fetches through its own network
// stack only what has a web scheme, so inside the browser these addresses are spelled as secure origins under the
// reserved ".invalid" domain, which never resolves: "asset://bl/index.html" is "https://bl.invalid/index.html".
// Everything that goes into the browser (addresses, scripts, served texts) is spelled the browser's way, and
// everything that comes out is spelled back, so both sides see one consistent set of addresses.
namespace zarn::webrt::text {

class AssetAddressMap {
public:
    explicit AssetAddressMap(std::string scheme = "asset") : scheme_(std::move(scheme)) {}
    const std::string& Scheme() const { return scheme_; }

    /// Every asset address in the text, spelled as the browser fetches it.
    std::string ToBrowser(std::string_view text) const;
    /// Every browser spelling in the text, as the asset address it stands for.
    std::string ToAsset(std::string_view text) const;

    /// The data-source host and the asset address of a URL that the browser asks for, or nothing when the URL is
    /// none of ours.
    struct Request {
        std::string host;
        std::string assetUrl;
        /// What follows the host and its "/", query and fragment included.
        std::string path;
    };
    std::optional<Request> FromBrowserRequest(std::string_view url) const;

private:
    std::string scheme_;
};

/// Host names are lower case and made of letters, digits, "-" and "."; this is the longest taken.
constexpr size_t kMaxHostLength = 63;

}  // namespace zarn::webrt::text
