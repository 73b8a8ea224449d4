/*
 * Gathers what the web page reads into JSON text: one object of identity, Steam labels, browser
 * state, cvars and key bindings, and separate arrays of maps, factories and demos. The back end's
 * start builds the map and factory lists, then the settings object, and hands all three over as
 * the preload. The lists written here grow entry by entry in fixed buffers, so a full buffer loses
 * entries from the end and not half of one. Steam id, player name and view flags are read anew at
 * each build, so the view must be set up before the start.
 */
#include "engine/webui/catalog/native_config.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "abi/common/keys.h"
#include "abi/steam/application.h"
#include "abi/steam/codes.h"
#include "abi/steam/records.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/client/identity/steam_identity.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/listing.h"
#include "engine/common/keys/keys.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/services/rotation/rotation.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/host_cvars.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/steam/steam_data.h"
#include "engine/webui/webui.h"

// The page's configuration snapshot, and the catalogues of maps, factories and demos.

using zarn::webui::WebBackendCode;

namespace {

// The cvars that the page's settings read, in the order that it shows them; each only when it exists.
constexpr const char* kSnapshotCvars[] = {
    "lobby_autoconnect",
    "web_skipLegals",
    "ui_bgcolor",
    "name",
    "version",
    "com_protocol",
    "fs_basegame",
    "fs_game",
    "com_errorMessage",
    "cl_webuiEnable",
    "web_zoom",
    "web_console",
    "web_browserActive",
    "ui_browserAwesomium",
    "ui_browserAwesomiumPending",
    "ui_browserAwesomiumProvider",
    "ui_browserAwesomiumPolicy",
    "ui_browserAwesomiumParityScope",
    "ui_browserAwesomiumParityReason",
    "ui_onlineServicesMode",
    "ui_onlineServicesPolicy",
    "ui_matchmakingProvider",
    "ui_matchmakingPolicy",
    "ui_workshopProvider",
    "ui_workshopPolicy",
    "ui_resourceBridgeProvider",
    "ui_resourceBridgePolicy",
    "ui_resourceBridgeParityScope",
    "ui_resourceBridgeParityReason",
    "ui_resourceBridgeSteamDataSourceSubset",
    "ui_resourceBridgeSteamDataSourceNativeGap",
    "ui_resourceBridgeSteamDataSourceFallbackOwner",
    "cl_zarnWebPakLoaded",
    "cl_zarnWebPakSource",
    "cl_zarnWebPakVersion",
    "cl_zarnWebPakResourceCount",
    "cl_renderer",
    "r_mode",
    "r_modeFullscreen",
    "r_windowedMode",
    "r_windowedWidth",
    "r_windowedHeight",
    "r_fullscreen",
    "r_noborder",
    "r_customWidth",
    "r_customHeight",
    "r_customPixelAspect",
    "r_displayRefresh",
    "r_swapInterval",
    "r_gamma",
    "r_fbo",
    "r_ext_multisample",
    "r_ext_alpha_to_coverage",
    "r_ext_supersample",
    "r_renderScale",
    "r_renderWidth",
    "r_renderHeight",
    "r_hudExcludePostProcess",
    "r_texturemode",
    "r_picmip",
    "r_picmipFilter",
    "r_nomip",
    "r_simpleMipMaps",
    "r_ext_texture_filter_anisotropic",
    "r_ext_max_anisotropy",
    "r_intensity",
    "r_overBrightBits",
    "r_mapOverBrightBits",
    "r_mapOverBrightCap",
    "r_vertexLight",
    "r_detailtextures",
    "r_neatsky",
    "r_fastsky",
    "r_lodbias",
    "r_lodCurveError",
    "r_subdivisions",
    "r_vbo",
    "r_mergeLightmaps",
    "r_marksOnTriangleMeshes",
    "r_teleporterFlash",
    "r_inGameVideo",
    "r_dynamiclight",
    "r_dlightMode",
    "r_dlightScale",
    "r_dlightIntensity",
    "r_dlightShadows",
    "r_dlightShadowFilter",
    "r_dlightShadowResolution",
    "r_dlightShadowMaxLights",
    "r_muzzleFlashDlightShadows",
    "r_csmShadows",
    "r_csmCascadeCount",
    "r_csmResolution",
    "r_csmMaxDistance",
    "r_csmSplitLambda",
    "r_csmShadowFilter",
    "r_csmShadowStrength",
    "r_dlightShadowStrength",
    "r_spotShadows",
    "r_staticLights",
    "r_staticLightShadows",
    "r_surfaceLightProxies",
    "r_hdr",
    "r_hdrPrecision",
    "r_tonemap",
    "r_tonemapExposure",
    "r_srgbTextures",
    "r_colorGrade",
    "r_colorGradeLift",
    "r_colorGradeGamma",
    "r_colorGradeGain",
    "r_colorGradeWhitePoint",
    "r_colorGradeLUT",
    "r_colorGradeLUTScale",
    "r_greyscale",
    "r_mapGreyScale",
    "r_bloom",
    "r_bloom_intensity",
    "r_bloom_threshold",
    "r_bloom_threshold_mode",
    "r_bloom_soft_knee",
    "r_bloom_modulate",
    "r_bloom_passes",
    "r_bloom_blend_base",
    "r_bloom_filter_size",
    "r_bloom_reflection",
    "r_depthFade",
    "r_globalFog",
    "r_globalFogStrength",
    "r_flares",
    "r_flareSize",
    "r_motionBlur",
    "r_motionBlurStrength",
    "r_crt",
    "r_crtAmount",
    "r_crtScanlineStrength",
    "r_crtMaskStrength",
    "r_crtCurvature",
    "r_crtChromatic",
    "r_liquid",
    "r_liquidResolution",
    "r_liquidRefraction",
    "r_liquidReflection",
    "r_liquidWarpScale",
    "r_liquidRipples",
    "r_underwater",
    "r_underwaterWarp",
    "r_underwaterDispersion",
    "r_underwaterFog",
    "r_underwaterVignette",
    "r_celShading",
    "r_celShadingSteps",
    "r_celShadingModelShadows",
    "r_celViewWeapon",
    "r_celShadingWorld",
    "r_celShadingWorldWidth",
    "r_celShadingWorldAlpha",
    "r_celOutline",
    "r_celOutlineScale",
    "r_celOutlineAlpha",
    "r_celOutlineColor",
    "r_celViewWeaponOutlineScale",
    "r_celViewWeaponOutlineAlpha",
    "r_railWidth",
    "r_railCoreWidth",
    "r_railSegmentLength",
    "cl_playerHighlight",
    "cl_playerHighlightRimIntensity",
    "cl_playerHighlightOutlineIntensity",
    "cl_playerHighlightOutlineScale",
    "cl_playerHighlightRedColor",
    "cl_playerHighlightBlueColor",
    "cl_playerHighlightFreeColor",
    "cl_playerHighlightTeammateColor",
    "cl_playerHighlightEnemyColor",
    "cl_menuAspect",
    "cl_menuBlur",
    "cl_cinematicAspect",
    "com_skipOvLogo",
    "com_introplayed",
    "con_scale",
    "con_scaleUniform",
    "con_backgroundStyle",
    "con_backgroundColor",
    "con_backgroundOpacity",
    "con_fade",
    "con_scrollSmooth",
    "con_timestamps",
    "con_showClock",
    "con_showVersion",
    "con_completionPopup",
    "con_autoClear",
    "con_autoSay",
    "con_sayRaw",
    "com_allowConsole",
    "cl_allowConsoleChat",
    "cl_autoRecordDemo",
    "cl_drawRecording",
    "cl_demoRecordMessage",
    "cl_aviFrameRate",
    "cl_aviMotionJpeg",
    "r_aviMotionJpegQuality",
    "r_screenshotJpegQuality",
    "r_screenshotNameFormat",
    "r_screenshotWriteViewpos",
    "r_screenshotWatermark",
    "r_levelshotHideHud",
    "r_levelshotHideViewWeapon",
    "cl_timeNudge",
    "cl_packetdup",
    "cl_allowDownload",
    "cl_mapAutoDownload",
    "com_maxfps",
    "com_maxfpsUnfocused",
    "com_yieldCPU",
    "sensitivity",
    "m_pitch",
    "m_filter",
    "m_cpi",
    "cl_mouseAccel",
    "cl_mouseAccelOffset",
    "cl_mouseAccelPower",
    "cl_mouseAccelStyle",
    "cl_mouseSensCap",
    "cl_viewAccel",
    "cl_freelook",
    "in_mouse",
    "in_joystick",
    "in_joystickProfile",
    "in_joystick_inverted",
    "in_joyBallScale",
    "joy_threshold",
    "in_joyHorizViewSensitivity",
    "in_joyVertViewSensitivity",
    "in_joyHorizViewDeadzone",
    "in_joyVertViewDeadzone",
    "in_joyHorizMoveDeadzone",
    "in_joyVertMoveDeadzone",
    "s_volume",
    "s_musicVolume",
    "s_voiceVolume",
    "s_doppler",
    "s_pvs",
    "s_muteWhenUnfocused",
    "s_muteWhenMinimized",
    "s_muteBackground",
    "s_announcerVolume",
    "s_backend",
    "s_alDevice",
    "s_alHrtf",
    "s_alOutputMode",
    "s_alFrequency",
    "s_alOutputLimiter",
    "s_alSpatializeStereo",
    "s_alDistanceModel",
    "s_alMonoSources",
    "s_alStereoSources",
    "s_alReverb",
    "s_alReverbGain",
    "s_alOcclusion",
    "s_alOcclusionStrength",
    "s_alAirAbsorption",
    "s_alAudioZones",
    "s_alDopplerFactor",
    "s_alDopplerSpeed",
    "s_khz",
    "s_mixAhead",
    "model",
    "headmodel",
    "color1",
    "color2",
    "sex",
    "handicap",
    "cg_fov",
    "cg_zoomfov",
    "cg_zoomsensitivity",
    "cg_zoomtoggle",
    "cg_zoomscaling",
    "cg_kickscale",
    "cg_bob",
    "cg_autoswitch",
    "cg_switchOnEmpty",
    "cg_switchToEmpty",
    "cg_simpleItems",
    "cg_flagStyle",
    "cg_impactSparks",
    "cg_impactSparksVelocity",
    "cg_damagePlum",
    "cg_damagePlumColorStyle",
    "cg_allowTaunt",
    "cg_deadBodyDarken",
    "cg_autoAction",
    "cg_teammateNames",
    "cg_teammatePois",
    "cg_hudFiles",
    "cg_levelTimerDirection",
    "cg_weaponBar",
    "cg_drawFullWeaponBar",
    "cg_drawAmmoWarning",
    "cg_lowAmmoWarningSound",
    "cg_drawItemPickups",
    "cg_useItemMessage",
    "cg_useItemWarning",
    "cg_drawTeamOverlay",
    "cg_drawFPS",
    "cg_lagometer",
    "cg_drawRewards",
    "cg_speedometer",
    "cg_drawCrosshair",
    "cg_crosshairHealth",
    "cg_crosshairSize",
    "cg_crosshairColor",
    "cg_crosshairBrightness",
    "cg_crosshairPulse",
    "cg_drawCrosshairNames",
    "cg_crosshairHitStyle",
    "cg_crosshairHitTime",
    "cg_crosshairHitColor",
    "cg_drawAttacker",
    "cg_drawFragMessages",
    "cg_powerupPois",
    "cg_forceTeamModel",
    "cg_forceTeamSkin",
    "cg_teamHeadColor",
    "cg_teamUpperColor",
    "cg_teamLowerColor",
    "cg_forceTeamWeaponColor",
    "cg_screenDamage_Team",
    "cg_screenDamageAlpha_Team",
    "cg_forceEnemyModel",
    "cg_forceEnemySkin",
    "cg_enemyHeadColor",
    "cg_enemyUpperColor",
    "cg_enemyLowerColor",
    "cg_forceEnemyWeaponColor",
    "cg_screenDamage",
    "cg_screenDamageAlpha",
    "cg_shadows",
    "cg_waterWarp",
    "cg_announcer",
    "cg_hitBeep",
    "cg_killBeep",
    "cg_chatBeep",
    "cg_teamChatBeep",
    "cg_buzzerSound",
    "cg_voiceChatIndicator",
    "cg_specNames",
    "cg_followKiller",
    "cg_followPowerup",
    "cg_specTeamVitals",
    "cg_specTeamVitalsHealthColor",
    "cg_specItemTimers",
    "cg_specFov",
    "cg_drawInputCmds",
    "cg_drawGun",
    "cg_gunY",
    "cg_muzzleFlash",
    "cg_brassTime",
    "cg_impactMarkTime",
    "cg_bubbleTrail",
    "cg_plasmaStyle",
    "cg_rocketStyle",
    "cg_lightningStyle",
    "cg_lightningImpact",
    "cg_lightningImpactCap",
    "cg_trueLightning",
    "cg_trueShotgun",
    "cg_railStyle",
    "cg_railTrailTime",
    "cg_smoke_SG",
    "cg_smokeRadius_GL",
    "cg_smokeRadius_RL",
    "cg_smokeRadius_NG",
    "cg_weaponConfig",
    "cg_weaponConfig_g",
    "cg_weaponConfig_mg",
    "cg_weaponConfig_sg",
    "cg_weaponConfig_gl",
    "cg_weaponConfig_rl",
    "cg_weaponConfig_lg",
    "cg_weaponConfig_rg",
    "cg_weaponConfig_pg",
    "cg_weaponConfig_hmg",
    "cg_weaponConfig_voz",
    "cg_weaponConfig_ng",
    "cg_weaponConfig_cg",
    "cg_weaponConfig_pl",
};

// Unlike the names above, a row here is sent even when its cvar does not exist, with the second
// value in its place; a private cvar is still left out. No name stands in both tables, so the
// cvars object does not get a key twice from them.
constexpr WebServerCvar kServerCvars[] = {
    {"sv_hostname", "noname", true},
    {"sv_serverType", "0", true},
    {"net_port", "27960", true},
    {"sv_maxclients", "8", true},
    {"bot_minplayers", "0", true},
    {"g_spSkill", "2", true},
    {"teamsize", "0", true},
    // Never preloaded: the preload travels on the runtime's command line, where any process of the user can read it.
    {"g_password", "", false},
    {"sv_warmupReadyPercentage", "0.51", true},
    {"sv_mapPoolFile", "mappool.txt", true},
    {"s_killBeepVolume", "1", false},
    {"s_ambient", "1", false},
};

// The two working buffers take at most 32768 + 8192 = 40960 bytes, which leaves 4096 of the 45056
// in kWebSnapshotBytes for the identity fields, labels and start URL. Raise one of them and
// kWebSnapshotBytes has to grow with it, or the finished part may no longer fit and is left out
// whole.
constexpr size_t kCvarsObjectBytes = 32768;
constexpr size_t kBindsArrayBytes = 8192;
// Limit for one escaped name or value. It is twice kCvarTextBytes, so a text of 255 characters
// that all need a two-character escape takes 510 and still fits.
constexpr size_t kCvarPartBytes = 512;
constexpr size_t kCvarTextBytes = 256;
// Bounds a write into a buffer of kCvarTextBytes, so it must not become the larger of the two.
constexpr size_t kFallbackBytes = 256;
// A 64-bit id has at most 20 digits. The avatar address is then at most 21 + 20 characters, which
// kAvatarBytes holds with its terminator.
constexpr size_t kSteamIdBytes = 64;
constexpr size_t kAvatarBytes = 96;
constexpr size_t kAvatarEscapedBytes = 192;
constexpr size_t kProfileBytes = 128;
constexpr size_t kProfileEscapedBytes = 256;
constexpr size_t kUrlEscapedBytes = 1536;
constexpr size_t kKeyNameBytes = 2048;
constexpr size_t kBindingEscapedBytes = 1536;
// Both separators checked with this room have 11 characters, so the check counts one more than the
// text itself; kEndRoom does the same for the two closing characters.
constexpr size_t kSeparatorRoom = 12;
constexpr size_t kEndRoom = 3;
// Size for the list made from the maps folder, whose length is not known before the scan; the
// rotation instead tells its size first.
constexpr size_t kMapListFallbackBytes = 65536;
constexpr size_t kMapNameBytes = 64;
constexpr size_t kMapNameEscapedBytes = 128;
constexpr size_t kDemoNameEscapedBytes = 128;
constexpr int kDefaultDemoProtocol = 91;
/// A list text this short, with its terminator, holds no entry: "[]" or "{}".
constexpr int kEmptyListBytes = 3;
/// A size this small, with its terminator, is no list text at all: the rotation could not write one.
constexpr int kNoListBytes = 2;
constexpr char kAvatarBase[] = "asset://steam/avatar/";

/// The account that the server knows the player by, else the one signed in to Steam.
uint64_t LocalSteamId() {
    // Zero stands for no id, so the provider is asked only then. `provider` starts at zero so that
    // a call that writes nothing still yields no id.
    if (const uint64_t own = CL_OwnSteamId()) return own;
    uint64_t provider = 0;
    CL_WebHost_LocalSteamId(provider);
    return provider;
}

// The Steam persona wins when it is there and not empty; otherwise the "name" cvar is used. The
// result is a copy, so it does not depend on the persona's buffer afterwards.
std::string PlayerName() {
    const char* persona = CL_SteamPersonaName();
    if (persona && *persona) return persona;
    char name[kCvarTextBytes];
    Cvar_TextOfToBuffer("name", name);
    return name;
}

// What the page is told about one Steam service. Each row makes two JSON members: for "workshop"
// with its capability present, workshopProvider is "Zarn-Steam" and workshopPolicy is
// "external-provider". The texts go into the JSON without escaping, so they must hold no quote or
// backslash.
struct ServiceLabels {
    // The beginning of both JSON keys, not a whole cvar name.
    const char* cvarMode;
    uint64_t capability;
    // Index 0 is the mode or provider text, index 1 the policy text; `absent` has the same order.
    const char* present[2];
    const char* absent[2];
};
// Row i takes the ending of its first key from kFirstLabel[i], so a new row needs an entry there
// at the same place.
constexpr ServiceLabels kServices[] = {
    {"onlineServices",
     ZARN_STEAM_CAP_CLIENT,
     {"Zarn-Steam", "explicit-external-provider"},
     {"Unavailable", "compatibility-unavailable"}},
    {"matchmaking",
     ZARN_STEAM_CAP_LOBBIES,
     {"Zarn-Steam", "external-provider"},
     {"Unavailable", "Steamworks bridge unavailable"}},
    {"workshop",
     ZARN_STEAM_CAP_WORKSHOP,
     {"Zarn-Steam", "external-provider"},
     {"Unavailable", "Steamworks bridge unavailable"}},
};
/// The first service's first label is its mode; the others' is their provider.
constexpr const char* kFirstLabel[] = {"Mode", "Provider", "Provider"};

// Writes the members without the outer braces, which the snapshot adds. It stops at the first
// member that does not fit, even if a shorter one later would, and names it in the developer log.
// The server cvars come last, so they are the first to be lost.
void AppendCvars(char* dst, size_t size) {
    bool first = true;
    // One `first` flag runs through both loops, so the first server cvar gets a comma when a
    // snapshot cvar came before it and none while the object is still empty.
    auto append = [&](const char* name, const char* fallback) {
        if (CL_WebHost_AppendCvarPair(dst, size, name, fallback, &first)) return true;
        Com_DeveloperPrintf("WebUI settings snapshot truncated at '%s'; raise CL_WEB_CONFIG_CVAR_JSON_LENGTH.\n", name);
        return false;
    };
    for (const char* name : kSnapshotCvars) {
        // A null fallback leaves out a cvar that does not exist and goes on; only a full buffer
        // ends the loop.
        if (!append(name, nullptr)) return;
    }
    for (const WebServerCvar& row : kServerCvars) {
        if (!append(row.name, row.fallback)) return;
    }
}

// Writes the array's elements without the brackets, in the order of the key numbers. When one does
// not fit, the later keys are left out too, without a message.
void AppendBinds(char* dst, size_t size) {
    bool first = true;
    for (int key = 0; key < kKeyCount; ++key) {
        const char* binding = Key_BindingText(key);
        // Unbound keys are skipped, so an element's place in the array is not its key number; the
        // "id" member carries that.
        if (!binding || !*binding) continue;
        const std::string name = CL_WebHost_JsonEscaped(Key_NameOfKey(key), kKeyNameBytes);
        const std::string value = CL_WebHost_JsonEscaped(binding, kBindingEscapedBytes);
        if (!CL_WebHost_JsonAppendWhole(dst, size, "%s{\"id\":%d,\"key\":\"%s\",\"value\":\"%s\"}", first ? "" : ",",
                                        key, name.c_str(), value.c_str())) {
            return;
        }
        // Cleared only after a successful append, so that skipped keys before the first binding
        // leave no leading comma.
        first = false;
    }
}

/// Appends a piece only when it fits whole, with at least `room` bytes free for it.
void AppendIfRoom(char* dst, size_t size, std::string_view piece, size_t room) {
    // Counts the terminator and refuses an exact fit: with size 10 and 5 characters in dst, a
    // piece of 3 gives 5 + 3 + 1 = 9 and goes in, while a piece of 4 gives 10 and is left out. The
    // caller is not told.
    if (strlen(dst) + std::max(piece.size(), room) + 1 >= size) return;
    B_strcat(std::span<char>(dst, size), piece);
}

}  // namespace

// The span looks at a constant table, so it stays valid for the whole run.
std::span<const WebServerCvar> CL_WebHost_ServerCvars() { return kServerCvars; }

bool CL_WebHost_AppendCvarPair(char* dst, size_t size, const char* name, const char* defaultText, bool* first) {
    // The flags are read before the text. A missing cvar takes the fallback or is skipped, and a
    // private one is skipped even when a fallback was given. Both skips return true, because
    // nothing failed to fit.
    const CvarFlags flags = Cvar_FlagsOf(name);
    char text[kCvarTextBytes];
    if (flags & kCvarMissing) {
        if (!defaultText) return true;
        B_strncpyz(std::span<char>(text, kFallbackBytes), defaultText);
    } else if (flags & kCvarPrivate) {
        return true;
    } else {
        Cvar_TextOfToBuffer(name, text);
    }
    const std::string escapedName = CL_WebHost_JsonEscaped(name, kCvarPartBytes);
    const std::string escapedText = CL_WebHost_JsonEscaped(text, kCvarPartBytes);
    // On failure `*first` keeps its value, so the caller's comma state still matches what is in
    // the buffer. A member looks like "sv_maxclients":"8"; numbers are sent as strings too.
    if (!CL_WebHost_JsonAppendWhole(dst, size, "%s\"%s\":\"%s\"", *first ? "" : ",", escapedName.c_str(),
                                    escapedText.c_str())) {
        return false;
    }
    *first = false;
    return true;
}

// Leaves dst empty when the working buffers cannot be had or the leading fields do not fit; as
// nothing is returned, the empty text is the only sign of failure. The browser fields come from
// the shared host state, so a change to the view must be made before this call to show up.
void CL_WebHost_BuildSettingsSnapshot(char* dst, size_t size) {
    if (!dst || size == 0) return;
    dst[0] = '\0';
    std::unique_ptr<char[]> cvars(new (std::nothrow) char[kCvarsObjectBytes]());
    std::unique_ptr<char[]> binds(new (std::nothrow) char[kBindsArrayBytes]());
    if (!cvars || !binds) return;
    // Built apart from dst so that each part goes in whole or not at all: if the bindings do not
    // fit, the array around them is still written, but empty.
    AppendCvars(cvars.get(), kCvarsObjectBytes);
    AppendBinds(binds.get(), kBindsArrayBytes);

    char steamIdText[kSteamIdBytes];
    Com_sprintf(steamIdText, "%llu", static_cast<unsigned long long>(LocalSteamId()));
    // Without an id the avatar and profile texts stay empty, so the page gets no address that ends
    // in 0.
    const bool known = strcmp(steamIdText, "0") != 0;
    char avatar[kAvatarBytes] = {}, profile[kProfileBytes] = {};
    if (known) {
        Com_sprintf(avatar, "%s%s", kAvatarBase, steamIdText);
        Com_sprintf(profile, "%s%s", kSteamProfileBase, steamIdText);
    }
    char version[kCvarTextBytes];
    Cvar_TextOfToBuffer("version", version);
    const std::string name = PlayerName();
    const std::string id = CL_WebHost_JsonEscaped(steamIdText, kSteamIdBytes);
    const std::string player = CL_WebHost_JsonEscaped(name.c_str(), kCvarPartBytes);
    const std::string avatarText = CL_WebHost_JsonEscaped(avatar, kAvatarEscapedBytes);
    const std::string profileText = CL_WebHost_JsonEscaped(profile, kProfileEscapedBytes);

    // Each piece begins with a comma, because the labels follow the closing brace of
    // playerProfile. With the client capability present the text starts with
    // ,"onlineServicesMode":"Zarn-Steam".
    std::string labels;
    for (size_t i = 0; i < std::size(kServices); ++i) {
        const ServiceLabels& service = kServices[i];
        // Asked anew for each snapshot, so the labels tell the provider's state at that moment.
        const bool present = SteamProvider_HasCapabilities(service.capability);
        const char* const* texts = present ? service.present : service.absent;
        labels += std::string(",\"") + service.cvarMode + kFirstLabel[i] + "\":\"" + texts[0] + "\",\"" +
                  service.cvarMode + "Policy\":\"" + texts[1] + "\"";
    }
    const BrowserView& view = CL_WebHost_State().page.view;
    // The format ends inside the opened string of "url"; the next piece fills it, and the
    // separator before "cvars" closes it. These fields go in as one piece, so dst is either still
    // empty or complete up to that quote.
    CL_WebHost_JsonAppendWhole(
        dst, size,
        "{\"version\":\"%s\",\"appId\":%u,\"steamId\":\"%s\",\"playerName\":\"%s\",\"playerAvatar\":\"%s\","
        "\"playerAvatarUrl\":\"%s\",\"playerProfileUrl\":\"%s\",\"playerProfile\":{\"id\":\"%s\",\"name\":\"%s\","
        "\"avatar\":\"%s\",\"avatarUrl\":\"%s\",\"profileUrl\":\"%s\"}%s,\"browserVisible\":%d,"
        "\"browserActive\":%d,\"url\":\"",
        CL_WebHost_JsonEscaped(version, kCvarPartBytes).c_str(), static_cast<unsigned>(RETAIL_STEAM_APP_NUMBER),
        id.c_str(), player.c_str(), avatarText.c_str(), avatarText.c_str(), profileText.c_str(), id.c_str(),
        player.c_str(), avatarText.c_str(), avatarText.c_str(), profileText.c_str(), labels.c_str(),
        view.visible ? 1 : 0, view.active ? 1 : 0);
    if (!*dst) return;
    // A room of 0 means that only the piece's own length counts. A URL that does not fit leaves an
    // empty string, and the object goes on after it.
    AppendIfRoom(dst, size, CL_WebHost_JsonEscaped(view.startUrl, kUrlEscapedBytes), 0);
    AppendIfRoom(dst, size, "\",\"cvars\":{", kSeparatorRoom);
    AppendIfRoom(dst, size, cvars.get(), 0);
    AppendIfRoom(dst, size, "},\"binds\":[", kSeparatorRoom);
    AppendIfRoom(dst, size, binds.get(), 0);
    AppendIfRoom(dst, size, "]}", kEndRoom);
}

// A full page load and a resume both come through here. The lists and the snapshot must exist
// before the preload start, and the zoom is set only once that start has succeeded.
bool CL_WebHost_StartBackend() {
    if (CL_WebHost_BackendRunning()) return true;
    if (!CL_WebHost_Enabled() || !CL_WebHost_BackendUsable()) return false;
    std::unique_ptr<char[]> snapshot(new (std::nothrow) char[kWebSnapshotBytes]());
    // A rotation without factories gives none, and the page offers none; the map list is missing only when no buffer
    // could be had for it.
    const std::unique_ptr<char[]> maps = CL_WebHost_MapListJson();
    const std::unique_ptr<char[]> factories = CL_WebHost_FactoryListJson();
    if (!snapshot || !maps) {
        CL_WebHost_ReportBackendError(WebBackendCode::kResourceFailed, "WebUI startup snapshot allocation failed.");
        return false;
    }
    CL_WebHost_BuildSettingsSnapshot(snapshot.get(), kWebSnapshotBytes);
    const std::string name = PlayerName();
    WebStartInputs inputs;
    inputs.playerName = name;
    inputs.steamId = LocalSteamId();
    // The inputs are filled from the raw buffers, while the unique_ptrs above keep these alive
    // until the start has returned.
    inputs.settingsJson = snapshot.get();
    inputs.mapsJson = maps.get();
    inputs.factoriesJson = factories ? factories.get() : "";
    if (!CL_WebHost_StartWithPreload(inputs)) return false;

    // Lets CL_WebHost_ReportUnavailable print its console notice once more if the back end is
    // missing later.
    CL_WebHost_State().frame.unavailableNoticePrinted = false;
    if (Cvar_Find("web_zoom")) CL_WebHost_SetZoom(Cvar_IntOf("web_zoom"));
    CL_WebHost_ReportBackendError(WebBackendCode::kSuccess, {});
    return true;
}

namespace {

/// A list from the rotation data: its size with the terminator, then the list; none for a size of `noList` bytes or
/// fewer. Sets `*refused`, when given, for a list whose buffer could not be had.
std::unique_ptr<char[]> RotationList(int (*sizeOf)(), bool (*write)(char*, int), int noList, bool* refused) {
    // The size decides first: for "[]" it is 3, which kNoListBytes (2) lets through as an empty
    // list and kEmptyListBytes (3) rejects. The same size then bounds the write, so the rotation
    // data must not grow between the two calls.
    const int size = sizeOf();
    if (size <= noList) return nullptr;
    std::unique_ptr<char[]> list = CL_WebHost_NewText(static_cast<size_t>(size));
    if (!list) {
        if (refused) *refused = true;
        return nullptr;
    }
    // A failed write also gives null but leaves `*refused` alone, since the flag stands for a
    // missing buffer. The flag is not cleared here either, so a caller must set it to false first.
    if (!write(list.get(), size)) return nullptr;
    return list;
}

}  // namespace

// There is no folder to fall back on as there is for maps, so null reaches the caller; the back
// end's start goes on without factories then.
std::unique_ptr<char[]> CL_WebHost_FactoryListJson(bool* refused) {
    // An empty catalogue is a list too: the page then offers no factory, not its own placeholder.
    return RotationList(Rotation_FactoryListJsonSize, Rotation_FactoryListJson, kNoListBytes, refused);
}

// A rotation list that fails for want of a buffer or in its write also falls through to the fixed
// buffer. The scan asks the rotation once more before it reads the folder, so a rotation list can
// still result if it fits in 65536 bytes.
std::unique_ptr<char[]> CL_WebHost_MapListJson() {
    // An empty map pool is no list: the maps folder then speaks for it.
    if (auto list = RotationList(Rotation_MapListJsonSize, Rotation_MapListJson, kEmptyListBytes, nullptr)) return list;
    std::unique_ptr<char[]> list(new (std::nothrow) char[kMapListFallbackBytes]());
    if (!list) return nullptr;
    CL_WebHost_ScanMapListJson(list.get(), kMapListFallbackBytes);
    return list;
}

void CL_WebHost_ScanMapListJson(char* dst, size_t size) {
    if (!dst || size == 0) return;
    // An empty rotation list is no list: the maps folder then speaks for it.
    const int bounded = static_cast<int>(std::min<size_t>(size, INT32_MAX));
    if (Rotation_MapListJsonSize() > kEmptyListBytes && Rotation_MapListJson(dst, bounded)) return;
    // Clears what a failed rotation write may have left in dst.
    dst[0] = '\0';
    B_strcat(std::span<char>(dst, size), "[");
    bool first = true;
    for (const std::string& file : FS_ListFiles("maps", ".bsp")) {
        // The cut to 63 characters comes first, then everything from the last dot goes:
        // "campgrounds.bsp" becomes "campgrounds". A file called just ".bsp" leaves nothing and is
        // skipped.
        std::string name = file.substr(0, kMapNameBytes - 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.resize(dot);
        if (name.empty()) continue;
        const std::string escaped = CL_WebHost_JsonEscaped(name.c_str(), kMapNameEscapedBytes);
        // Stops when a comma and the closing bracket would no longer fit together with the
        // terminator.
        if (!first && strlen(dst) + 2 >= size) break;
        // The file name is all that is known of a map here, so it serves as id, sysname and name
        // alike, and each folder map gets the same gametypes, with only the first one true. An
        // entry that does not fit ends the list after the last whole one.
        if (!CL_WebHost_JsonAppendWhole(dst, size,
                                        "%s{\"id\":\"%s\",\"sysname\":\"%s\",\"name\":\"%s\",\"gametypes\":[true,false,"
                                        "false,false,false,false,false,false,false,false,false,false,false]}",
                                        first ? "" : ",", escaped.c_str(), escaped.c_str(), escaped.c_str())) {
            break;
        }
        first = false;
    }
    B_strcat(std::span<char>(dst, size), "]");
}

// Unlike the map scan, this takes the names as the file listing gives them and writes them as
// plain strings, not as objects.
void CL_WebHost_DemoListJson(char* dst, size_t size) {
    if (!dst || size == 0) return;
    // `&` binds tighter than `?:`, so the flag test picks the number. Without the cvar it is 91,
    // and the files looked for are those of "dm_91".
    const int protocol = Cvar_FlagsOf("protocol") & kCvarMissing ? kDefaultDemoProtocol : Cvar_IntOf("protocol");
    char extension[kMapNameBytes];
    Com_sprintf(extension, "dm_%d", protocol);
    dst[0] = '\0';
    B_strcat(std::span<char>(dst, size), "[");
    bool first = true;
    for (const std::string& name : FS_ListFiles("demos", extension)) {
        const std::string escaped = CL_WebHost_JsonEscaped(name.c_str(), kDemoNameEscapedBytes);
        // A full list ends at its last whole name, so that it stays a JSON array.
        if (!CL_WebHost_JsonAppendWhole(dst, size, "%s\"%s\"", first ? "" : ",", escaped.c_str())) break;
        first = false;
    }
    B_strcat(std::span<char>(dst, size), "]");
}
