/*
 * Keeps the labels that tell the page which resources and avatars it can expect. One table row
 * holds a label's cvar, its start text and the texts for a Steam provider with and without
 * avatars. After registration the status call picks a text for every row, and single rows can be
 * overwritten or described by their enum value.
 */
#include "engine/webui/host/resource_bridge.h"

#include <iterator>

#include "abi/steam/codes.h"
#include "engine/common/cvar/cvar.h"
#include "engine/platform/steam/host.h"

namespace {

/// A label, its registration and what the status says with and without the provider's avatars.
struct BridgeLabel {
    // Also supplies the name at registration, so each name is written once.
    CvarLookup cvar;
    const char* defaultText;
    const char* description;
    const char* withAvatars;
    const char* withoutAvatars = nullptr;  ///< Null for a text that stays either way.
};

// Rows must stand in the order of ResourceBridgeLabel, because Row uses the enum value as the
// index.
BridgeLabel labels[] = {
    {"ui_resourceBridgeProvider", "Unavailable",
     "Read-only provider label for Brask Live UI resource and avatar requests.", "Zarn-Steam", "Unavailable"},
    {"ui_resourceBridgePolicy", "webpak-unavailable",
     "Read-only policy label for Brask Live UI resource and avatar requests.", "avatar-provider",
     "Steamworks resource bridge unavailable"},
    {"ui_resourceBridgeParityScope", "retail web.pak resource bridge",
     "Read-only parity scope for Brask Live UI resource requests.", "retail Steam resource and avatar bridge"},
    {"ui_resourceBridgeParityReason", "external retail assets only",
     "Read-only parity note for Brask Live UI resource requests.",
     "Steam avatar PNG data source and renderer bridge active; non-avatar SteamDataSource resources remain "
     "unavailable",
     "external Steam avatar provider is disabled or unavailable"},
    {"ui_resourceBridgeSteamDataSourceSubset", "small medium and large avatars",
     "Read-only supported SteamDataSource subset for Brask Live UI resources.", "small medium and large avatars",
     "none"},
    {"ui_resourceBridgeSteamDataSourceNativeGap", "missing non-avatar SteamDataSource owner",
     "Read-only native gap for Brask Live UI resource requests.",
     "non-avatar SteamDataSource resources are unavailable", "SteamDataSource and avatar callbacks are unavailable"},
    {"ui_resourceBridgeSteamDataSourceFallbackOwner", "Awesomium Steam DataSource and renderer shader registry",
     "Read-only fallback owner for non-URI UI shader requests.",
     "Awesomium Steam DataSource and renderer shader registry"},
};
// Catches a missing or extra row, but not two rows that changed places.
static_assert(std::size(labels) == kResourceBridgeLabelCount);

BridgeLabel& Row(ResourceBridgeLabel label) { return labels[static_cast<size_t>(label)]; }

}  // namespace

void CL_WebHost_RegisterResourceBridgeCvars() {
    for (BridgeLabel& label : labels) {
        Cvar_Register({nullptr, label.cvar.Name(), label.defaultText, kCvarReadOnly, label.description});
    }
}

// Rewrites every row, so a text stored through CL_WebHost_StoreResourceBridgeLabel lasts until the
// next call.
void CL_WebHost_PublishResourceBridgeStatus() {
    const bool avatars = SteamProvider_HasCapabilities(ZARN_STEAM_CAP_AVATARS);
    for (BridgeLabel& label : labels) {
        // Without avatars the provider label becomes "Unavailable", while the parity scope has no
        // second text and keeps its first one.
        label.cvar.StoreIfChanged(avatars || !label.withoutAvatars ? label.withAvatars : label.withoutAvatars);
    }
}

// Changes the cvar only; the table keeps its own texts.
void CL_WebHost_StoreResourceBridgeLabel(ResourceBridgeLabel label, const char* text) {
    Row(label).cvar.StoreIfChanged(text);
}

void CL_WebHost_DescribeResourceBridgeLabel(ResourceBridgeLabel label, const char* description) {
    // The lookup goes by name, so the label should be registered first.
    Cvar_Describe(Row(label).cvar.Find(), description);
}

const char* CL_WebHost_ResourceBridgeText(ResourceBridgeLabel label) { return Row(label).cvar.TextOf(); }
