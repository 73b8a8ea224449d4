/*
 * Declares the host's cvars in constant tables and registers them with the engine in one call at
 * start-up. The player's settings are mostly archived and carry a range where a number is
 * expected, while the labels are read-only and start with texts that describe a host without live
 * services. The labels for resources and avatars live in a table of their own in
 * resource_bridge.cpp and are registered between the two tables here. Other code asks for the main
 * switch through CL_WebHost_Enabled instead of looking up its name.
 */
#include "engine/webui/host/host_cvars.h"

#include "engine/common/cvar/cvar.h"
#include "engine/webui/host/resource_bridge.h"

namespace {

// Shared by every status label in both tables, so that the user cannot set at the console what the
// host is meant to report.
constexpr CvarFlags kLabel = kCvarReadOnly;

// A new setting needs an archive flag that fits its life: lobby_autoconnect is not archived, so a
// lobby named for one start does not come back from the saved configuration. Ranges are given as
// text, both ends included: web_zoom runs from 25 to 400 around a default of 100.
constexpr CvarSpec kHostCvars[] = {
    {nullptr, "cl_webuiEnable", "1", kCvarArchiveIfChanged,
     "Enable the Brask Live WebUI host when a supported Awesomium backend is available.", kBooleanRange},
    {nullptr, "web_zoom", "100", kCvarArchive, "Brask Live WebUI zoom percentage used by the Awesomium WebView path.",
     IntegerRange("25", "400")},
    {nullptr, "web_console", "0", kCvarArchive,
     "Print WebUI console messages when a live browser backend publishes them.", kBooleanRange},
    {nullptr, "web_browserActive", "0", kLabel, "Read-only state for the active Brask Live WebUI browser overlay."},
    {nullptr, "steam_maxLobbyClients", "16", kCvarArchive, "Maximum members requested for a Steam friends lobby.",
     IntegerRange("1", "64")},
    {nullptr, "lobby_autoconnect", "", kCvarNotArchived,
     "Steam lobby the Brask Live menu joins at start-up; set by connect_lobby."},
    {nullptr, "ui_browserAwesomium", "0", kLabel, "Read-only state for Brask Live WebUI availability."},
    {nullptr, "ui_browserAwesomiumPending", "0", kLabel,
     "Read-only state for a WebUI browser waiting on a drawable surface."},
    {nullptr, "ui_browserAwesomiumProvider", "Unavailable", kLabel,
     "Read-only provider label for the Brask Live WebUI browser path."},
    {nullptr, "ui_browserAwesomiumPolicy", "default-off", kLabel,
     "Read-only policy label for the Brask Live WebUI browser path."},
    {nullptr, "ui_browserAwesomiumParityScope", "retail Windows Awesomium/WebUI", kLabel,
     "Read-only parity scope for the Brask Live WebUI browser path."},
    {nullptr, "ui_browserAwesomiumParityReason", "backend scaffold only; external Awesomium SDK/runtime is not bundled",
     kLabel, "Read-only parity note for the Brask Live WebUI browser path."},
    {nullptr, "ui_onlineServicesMode", "Unavailable", kLabel,
     "Read-only mode label for the Brask Live WebUI online-services lane."},
    {nullptr, "ui_onlineServicesPolicy", "compatibility-unavailable", kLabel,
     "Read-only policy label for the Brask Live WebUI online-services lane."},
    {nullptr, "ui_matchmakingProvider", "Unavailable", kLabel,
     "Read-only provider label for the Brask Live WebUI matchmaking and lobby lane."},
    {nullptr, "ui_matchmakingPolicy", "Steamworks bridge unavailable", kLabel,
     "Read-only policy label for the Brask Live WebUI matchmaking and lobby lane."},
    {nullptr, "ui_workshopProvider", "Unavailable", kLabel,
     "Read-only provider label for the Brask Live WebUI workshop lane."},
    {nullptr, "ui_workshopPolicy", "Steamworks bridge unavailable", kLabel,
     "Read-only policy label for the Brask Live WebUI workshop lane."},
};

/// Registered after the resource-bridge labels, which the host declares with their status texts.
constexpr CvarSpec kAdvertisementLabels[] = {
    {nullptr, "ui_advertisementBridgeProvider", "Unavailable", kLabel,
     "Read-only provider label for the Brask Live advertisement bridge."},
    {nullptr, "ui_advertisementBridgePolicy", "default-off", kLabel,
     "Read-only policy label for the Brask Live advertisement bridge."},
    {nullptr, "ui_advertisementBridgeParityScope", "retail WebUI advertisement bridge", kLabel,
     "Read-only parity scope for the Brask Live advertisement bridge."},
    {nullptr, "ui_advertisementBridgeParityReason", "backend scaffold only; no live advertisement provider is bundled",
     kLabel, "Read-only parity note for the Brask Live advertisement bridge."},
};

// Finds the cvar by name, so this text must stay equal to the name in the first row of kHostCvars.
CvarLookup enableCvar{"cl_webuiEnable"};

}  // namespace

// Must run before anything publishes a status, because the labels need to exist by then;
// CL_WebHost_RegisterSteamEvents keeps that order.
void CL_WebHost_RegisterCvars() {
    Cvar_RegisterAll(kHostCvars);
    CL_WebHost_RegisterResourceBridgeCvars();
    Cvar_RegisterAll(kAdvertisementLabels);
}

// Read afresh at each call, so a change at the console counts from the next check on.
bool CL_WebHost_Enabled() { return enableCvar.IntOf() != 0; }
