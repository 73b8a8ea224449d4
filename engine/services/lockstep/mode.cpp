/*
 * Decides once, while the cvars are registered, whether lockstep mode is on, and holds its
 * settings from then on. Lockstep_RegisterCvars registers the table, checks that the mode was
 * asked for on a dedicated server, validates the settings and only then sets the flag behind
 * Lockstep_IsActive. The numbers and switches are a snapshot of that moment, while the script and
 * record paths are read from their cvars at each call.
 */
#include "engine/services/lockstep/mode.h"

#include <cstring>

#include "abi/common/limits.h"
#include "base/text/format.h"
#include "base/time_units.h"
#include "engine/common/clock.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/print.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/lockstep/script_reader.h"

namespace {

constexpr CvarFlags kCommandLineOnly = kCvarWriteProtected | kCvarProtected;
// Leaves one place of kMaxSystemPath for the terminating null, which strlen does not count.
constexpr int kMaxRecordPathLength = kMaxSystemPath - 1;

// Cvar_RegisterAll fills these through the addresses in kCvars, so nothing may read them before
// registration.
struct {
    CvarRecord *enable, *seed, *script, *record, *frames, *queries, *steam, *traceRand;
} cvars;

constexpr CvarSpec kCvars[] = {
    {&cvars.enable, "sv_lockstep", "0", kCommandLineOnly,
     "Deterministic lockstep tooling for game-module differentials; dedicated servers only, command line only. See "
     "docs/lockstep.md.",
     kBooleanRange},
    {&cvars.seed, "sv_lockstepSeed", "1", kCommandLineOnly,
     "sv_lockstep: unsigned 32-bit seed for every pinned engine random source."},
    {&cvars.script, "sv_lockstepScript", "", kCommandLineOnly,
     "sv_lockstep: scenario script read through the game filesystem."},
    {&cvars.record, "sv_lockstepRecord", "", kCommandLineOnly,
     "sv_lockstep: per-frame recording written under fs_homepath."},
    {&cvars.frames, "sv_lockstepFrames", "0", kCommandLineOnly,
     "sv_lockstep: quit after this many recorded frames; 0 runs until stopped."},
    {&cvars.queries, "sv_lockstepQueries", "0", kCommandLineOnly,
     "sv_lockstep: also record the answers of the bagame query exports (visibility, objectives, voice, admin, enemies, "
     "score) whenever they change; writes recording format 2.",
     kBooleanRange},
    {&cvars.steam, "sv_lockstepSteam", "0", kCommandLineOnly,
     "sv_lockstep: also record the game module's Steam statistic and achievement calls (imports 201, 203 and 204) with "
     "their answers; writes recording format 3.",
     kBooleanRange},
    {&cvars.traceRand, "sv_lockstepTraceRand", "0", kCommandLineOnly,
     "sv_lockstep: log every rand() a game module draws from a shared C runtime, with its call site (Windows; modules "
     "with a static runtime are not seen).",
     kBooleanRange},
};

bool active = false;
LockstepSettings settings;

// The seed is parsed from the text because it may exceed an int: 4000000000 is a valid seed.
// Lockstep_Fail does not return, so the optionals hold values by the time they are dereferenced.
LockstepSettings ReadSettings() {
    const std::optional<uint32_t> seed = Lockstep_ParseDecimal(cvars.seed->text, UINT32_MAX);
    if (!seed) Lockstep_Fail("sv_lockstepSeed '%s' must be an unsigned 32-bit decimal integer", cvars.seed->text);
    const std::optional<uint32_t> frameLimit = Lockstep_ParseDecimal(cvars.frames->text, kMaxLockstepFrame);
    if (!frameLimit)
        Lockstep_Fail("sv_lockstepFrames '%s' must be an integer from 0 to %d", cvars.frames->text, kMaxLockstepFrame);
    if (std::strlen(cvars.record->text) > kMaxRecordPathLength) {
        Lockstep_Fail("sv_lockstepRecord is longer than %d characters", kMaxRecordPathLength);
    }
    return {
        .seed = *seed,
        .frameLimit = static_cast<int>(*frameLimit),
        .recordQueries = cvars.queries->integer != 0,
        .recordSteamCalls = cvars.steam->integer != 0,
        .traceRand = cvars.traceRand->integer != 0,
    };
}

}  // namespace

void Lockstep_RegisterCvars() {
    Cvar_RegisterAll(kCvars);
    // With the mode off the other settings are not even parsed, so a malformed seed then does no
    // harm.
    if (!cvars.enable->integer) return;
    if (!Cvar_IntOf("dedicated")) {
        Com_ConsolePrintf("^3sv_lockstep is ignored: it only runs on a dedicated server\n");
        return;
    }
    // The settings come first, since ReadSettings may end in a fatal error and the mode must not
    // count as on with settings that were refused.
    settings = ReadSettings();
    active = true;
    Com_ConsolePrintf("sv_lockstep: enabled: fixed 1000/sv_fps frames run back to back on a virtual clock, seed %u\n",
                      settings.seed);
}

bool Lockstep_IsActive() { return active; }

// The division drops the remainder: 20 frames per second give 50 ms, 30 give 33 ms. An sv_fps of 0
// or less yields 0 instead of a division by zero.
int Lockstep_FrameMsec() {
    const int framesPerSecond = active ? Cvar_IntOf("sv_fps") : 0;
    return framesPerSecond > 0 ? kMsecPerSecond / framesPerSecond : 0;
}

int Lockstep_FrameClock() { return Com_FrameTime(); }

const LockstepSettings& Lockstep_Settings() { return settings; }
const char* Lockstep_ScriptPath() { return cvars.script->text; }
const char* Lockstep_RecordPath() { return cvars.record->text; }

void Lockstep_Fail(const char* format, ...) {
    char message[2048];
    ZARN_FORMAT_INTO(message, format);
    Com_RaiseError(kErrorFatal, "sv_lockstep: %s", message);
}
