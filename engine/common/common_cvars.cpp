/*
 * Registers the settings that engine-wide code shares and keeps pointers to them in comCvars. The
 * two tables describe settings whose defaults are fixed, and a null pointer there marks one that
 * comCvars does not keep. The early and the frame settings are registered by separate calls, and a
 * pointer may be used only after the call that fills it in. The protocol setting needs extra care,
 * since its text can carry a suffix besides the number.
 */
#include "engine/common/common_cvars.h"

#include <algorithm>
#include <iterator>

#include "abi/common/version.h"
#include "base/text/text.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/hooks.h"

CommonCvars comCvars;

namespace {

// Wider than the choice that the protocol setting describes: 66 and 67 are recognised as well.
constexpr int kKnownProtocols[] = {66, 67, 68, 71, 91};
constexpr char kCompatSuffix[] = "-compat";

// Remembers the suffix of the protocol setting, which is lost from the setting itself once the
// bare number is stored.
bool protocolIsCompat;

constexpr CvarSpec kEarlyCvars[] = {
    {&comCvars.developer, "developer", "0", kCvarNotArchived, "Prints messages that are meant for developers."},
    {nullptr, "journal", "0", kCvarWriteProtected | kCvarProtected,
     "1 records this run's input to journal.dat, and 2 replays it.", IntegerRange("0", "2")},
    {&comCvars.protocol, "protocol", "91", kCvarWriteProtected | kCvarServerInfo,
     "The network protocol: 91, 71 or 68."},
};

constexpr CvarSpec kFrameCvars[] = {
    {&comCvars.viewlog, "viewlog", "0", 0, "The system console: 0 hidden, 1 shown, 2 minimised.",
     IntegerRange("0", "2")},
    {&comCvars.timescale, "timescale", "1", kCvarCheat | kCvarSystemInfo, "How fast game time runs.",
     FloatRange("0", nullptr)},
    {&comCvars.fixedtime, "fixedtime", "0", kCvarCheat, "When set, every frame counts as this many milliseconds."},
    {&comCvars.timedemo, "timedemo", "0", 0, "Plays demos as fast as possible and reports the frame rate."},
    {&comCvars.speeds, "com_speeds", "0", 0, "Prints what each part of a frame took, in milliseconds."},
    {&comCvars.cameraMode, "com_cameraMode", "0", kCvarCheat, "Lets a camera script run: keys do not end cinematics."},
    {&comCvars.buildScript, "com_buildScript", "0", 0, "Makes every error fatal."},
    {&comCvars.maxFps, "com_maxfps", "125", kCvarArchive, "The highest frame rate; 0 for no limit.",
     IntegerRange("0", "1000")},
    {&comCvars.maxFpsUnfocused, "com_maxfpsUnfocused", "60", kCvarArchiveIfChanged,
     "The highest frame rate while the window is inactive; 0 to use com_maxfps.", IntegerRange("0", "1000")},
    {&comCvars.yieldCpu, "com_yieldCPU", "1", kCvarArchiveIfChanged,
     "The longest single sleep between a client's frames, in milliseconds; 0 never sleeps.", IntegerRange("0", "16")},
    {&comCvars.affinityMask, "com_affinityMask", "", kCvarArchiveIfChanged,
     "The processors to run on, one bit for each; empty for all."},
    {&comCvars.serverRunning, "sv_running", "0", kCvarReadOnly, "Whether a local server runs."},
    {&comCvars.serverPaused, "sv_paused", "0", kCvarReadOnly, "Whether the local server is paused."},
    {&comCvars.clientRunning, "cl_running", "0", kCvarReadOnly, "Whether the client runs."},
    {&comCvars.clientPaused, "cl_paused", "0", kCvarReadOnly, "Whether the client asks for a pause."},
    {nullptr, "com_errorCode", "", kCvarReadOnly | kCvarKeptOnRestart, "The level of the last error."},
    {nullptr, "com_errorMessage", "", kCvarReadOnly | kCvarKeptOnRestart, "The text of the last error."},
    {nullptr, "com_introPlayed", "0", kCvarArchive, "Whether the intro has been shown."},
    {nullptr, "com_skipOvLogo", "0", kCvarArchive, "Skips the logo cinematic at start-up."},
};

void RegisterDedicated() {
    // Where nobody can play, because there is no client or the server is headless, the lowest
    // value is 1, both as the default and as the limit. That is known only at run time, which
    // keeps this setting out of the tables.
    const bool serverOnly = !Com_Client().Exists() || Com_IsHeadlessServer();
    const char* lowest = serverOnly ? "1" : "0";
    Cvar_Register({&comCvars.dedicated, "dedicated", lowest, kCvarNotArchived | kCvarKeptOnRestart,
                   "0 plays, 1 serves the local network, 2 serves everyone.", IntegerRange(lowest, "2")});
    // Registering may leave the flag set, and code that watches it should react to later changes
    // alone.
    comCvars.dedicated->modified = false;
}

}  // namespace

void Com_RegisterEarlyCvars() {
    Cvar_RegisterAll(kEarlyCvars);
    // Must come before the store below: with "71-compat" the suffix is noted here, and the setting
    // is then left as plain 71.
    protocolIsCompat = B_HasSuffix(comCvars.protocol->text, kCompatSuffix);
    Cvar_StoreInt("protocol", comCvars.protocol->integer);
}

void Com_RegisterFrameCvars() {
    // Comes before the table, so comCvars.dedicated is set by the time the other frame settings
    // are registered.
    RegisterDedicated();
    Cvar_RegisterAll(kFrameCvars);
    // The same on every system, so that a lockstep recording made on one build matches another's byte for byte;
    // the "arch" cvar names the system.
    Cvar_Get("version", kProductVersion, kCvarReadOnly | kCvarProtected | kCvarServerInfo);
}

// Tells what the text said when the early settings were registered; later changes to the setting
// do not alter it.
bool Com_ProtocolIsCompat() { return protocolIsCompat; }

// Expects the bare number, so whether the compat suffix was given has to be asked separately.
bool Com_IsKnownProtocol(int protocol) {
    return std::find(std::begin(kKnownProtocols), std::end(kKnownProtocols), protocol) != std::end(kKnownProtocols);
}
