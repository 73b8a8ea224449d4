/*
 * Wraps the engine's import table in functions with handier types: spans, returned values,
 * optionals and bools instead of out-pointers and flag results. CG_UseImports has to store the
 * table first, since the wrappers read clientGameImports without testing the pointer itself. Some
 * entries may be null; their wrappers test for that and fall back to a simpler call or a neutral
 * result. Snapshots and key numbers from the engine are checked or limited before they are handed
 * on.
 */
#include "game/client/module/engine_calls.h"

#include <algorithm>

#include "abi/common/keys.h"
#include "abi/game/limits.h"
#include "abi/game/weapons.h"
#include "base/host.h"
#include "base/text/format.h"

const CGameImportTable* clientGameImports = nullptr;

namespace {

constexpr float kMaxSoundVolume = 2;

int SizeOf(std::span<char> buffer) { return static_cast<int>(buffer.size()); }

struct Projection {
    Vec4 device;
    Vec4 screen;
};

// Runs two engine steps, from the world to clip space and from there to device and screen
// coordinates. Gives nothing when either entry is missing.
std::optional<Projection> Project(Vec3 point) {
    if (!clientGameImports->ProjectionMatrices || !clientGameImports->ProjectToScreen) return std::nullopt;
    Vec4 eye{};
    Vec4 clip{};
    clientGameImports->ProjectionMatrices(point, eye, clip);
    // Written as a negated test so that a NaN w is refused too, along with zero and negative ones.
    if (!(clip.w > 0)) return std::nullopt;
    Projection projection{};
    clientGameImports->ProjectToScreen(clip, projection.device, projection.screen);
    return projection;
}

}  // namespace

// Keeps the pointer, not a copy, so the table must stay alive for as long as calls are made.
void CG_UseImports(const CGameImportTable* imports) {
    clientGameImports = imports;
    B_SetHost(
        {.print = [](const char* text) { CG_SysPrintText(text); }, .error = CG_SysRaiseError, .overflowIsError = true});
}

void CG_SysRaiseError(const char* text) { RaiseErrorThrough<clientGameImports>(text); }

void CG_ConsolePrintf(const char* format, ...) {
    char text[kMaxStringChars];
    ZARN_FORMAT_INTO(text, format);
    CG_SysPrintText(text);
}

void CG_Abort(const char* format, ...) {
    char text[kMaxStringChars];
    ZARN_FORMAT_INTO(text, format);
    CG_SysRaiseError(text);
}

void CG_SysRegisterCvarRanged(ModuleCvarHandle* handle, const char* name, const char* defaultText, const char* minimum,
                              const char* maximum, CvarFlags flags) {
    // Without the ranged entry the cvar is still registered, but `minimum` and `maximum` are
    // dropped.
    if (clientGameImports->RegisterCvarRanged) {
        clientGameImports->RegisterCvarRanged(handle, name, defaultText, minimum, maximum, flags);
    } else {
        CG_SysRegisterCvar(handle, name, defaultText, flags);
    }
    // A null handle is allowed: there is then nothing to refresh.
    if (handle) CG_SysRefreshCvar(handle);
}

void CG_SysSetCvarInt(const char* name, int value) { CG_SysSetCvar(name, B_FormatTemp("%i", value)); }

void CG_SysCvarStringInto(const char* name, std::span<char> out) {
    clientGameImports->CvarStringInto(name, out.data(), SizeOf(out));
}

EngineText CG_SysCvarText(const char* name) { return FetchEngineText(clientGameImports->CvarStringInto, name); }

void CG_SysArgumentInto(int index, std::span<char> out) {
    clientGameImports->ArgumentInto(index, out.data(), SizeOf(out));
}

void CG_SysAllArgumentsInto(std::span<char> out) { clientGameImports->AllArgumentsInto(out.data(), SizeOf(out)); }

const char* CG_CmdArg(int index) {
    static char buffers[2][kMaxStringChars];
    static int turn = 0;
    // Flips between 0 and 1: the first call fills buffers[1], the second buffers[0], and the third
    // overwrites the first. Two arguments can be held side by side; to keep more, copy them.
    turn ^= 1;
    CG_SysArgumentInto(index, buffers[turn]);
    return buffers[turn];
}

int CG_SysListFiles(const char* directory, const char* extension, std::span<char> out) {
    // `out` stays untouched here, so callers must go by the count.
    if (!clientGameImports->ListFiles) return 0;
    return clientGameImports->ListFiles(directory, extension, out.data(), SizeOf(out));
}

std::optional<size_t> CG_ReadTextFile(const char* path, std::span<char> out) {
    return ReadTextFileThrough(*clientGameImports, path, out);
}

bool CG_FileExists(const char* path) {
    // Room for the terminator only. The length that comes back is the whole file's, so one byte is
    // enough to tell.
    char terminator[1];
    return CG_ReadTextFile(path, terminator).value_or(0) > 0;
}

TraceResult CG_SysSweepBox(Vec3 start, Vec3 end, Vec3 mins, Vec3 maxs, ClipHandle model, int mask) {
    TraceResult result{};
    clientGameImports->SweepBox(result, start, end, &mins, &maxs, model, mask);
    return result;
}

TraceResult CG_SysSweepTransformedBox(Vec3 start, Vec3 end, Vec3 mins, Vec3 maxs, ClipHandle model, int mask,
                                      Vec3 origin, Vec3 angles) {
    TraceResult result{};
    clientGameImports->SweepTransformedBox(result, start, end, &mins, &maxs, model, mask, origin, angles);
    return result;
}

SoundHandle CG_SysRegisterSound(const char* path) { return clientGameImports->RegisterSound(path, false); }

void CG_SysStartLocalSoundVolume(SoundHandle sound, int channel, float volume) {
    // A volume of 5 becomes 2, and a negative one becomes 0.
    volume = B_ClampFloat(0, kMaxSoundVolume, volume);
    if (clientGameImports->StartLocalSoundDirect) {
        clientGameImports->StartLocalSoundDirect(sound, channel, volume);
    } else if (volume > 0) {
        // The plain call takes no volume, so 0.3 and 2 sound alike here. Only a volume of 0 is
        // still honoured, by not starting the sound.
        CG_SysStartLocalSound(sound, channel);
    }
}

void CG_SysClearLoopSounds(bool killAll) {
    (killAll ? clientGameImports->ClearLoopSoundsDirect : clientGameImports->BeginLoopSoundFrame)();
}

Bounds CG_SysModelBounds(ModelHandle model) {
    Bounds bounds{};
    clientGameImports->ModelBounds(model, bounds.mins, bounds.maxs);
    return bounds;
}

void CG_SysAddLight(Vec3 origin, float intensity, Vec3 colour) {
    clientGameImports->AddLight(origin, intensity, colour.x, colour.y, colour.z);
}

std::optional<Vec2> CG_SysProjectToScreen(Vec3 point) {
    const std::optional<Projection> projection = Project(point);
    if (!projection) return std::nullopt;
    return Vec2{projection->screen.x, projection->screen.y};
}

std::optional<Vec2> CG_SysProjectToUnit(Vec3 point) {
    const std::optional<Projection> projection = Project(point);
    // Coordinates that are infinite or NaN count as no projection, so a result always holds finite
    // numbers.
    if (!projection || !B_IsFinite(projection->device.x) || !B_IsFinite(projection->device.y)) return std::nullopt;
    // Maps -1..1 to 0..1: -1 gives 0, 0 gives 0.5, and 0.5 gives 0.75. A point outside the view
    // lands outside 0..1 and is not clamped.
    return Vec2{projection->device.x + 1, projection->device.y + 1} * 0.5f;
}

void CG_SysDrawFontText(float x, float y, const char* text, int font, float size, int limit, bool forceColour) {
    clientGameImports->DrawRetailText(x, y, text, font, size, EngineTextLimit(limit), nullptr, forceColour);
}

void CG_SysDrawFontTextSimple(float x, float y, const char* text, int font, float size, float* maxX) {
    clientGameImports->DrawRetailText(x, y, text, font, size, kWholeText, maxX, false);
}

TextBounds CG_SysMeasureFontText(const char* text, int font, float size, int limit) {
    TextBounds bounds{};
    clientGameImports->MeasureRetailText(text, nullptr, font, size, EngineTextLimit(limit), &bounds);
    return bounds;
}

// On false, `snapshot` may already have been overwritten, so its contents must not be used.
bool CG_SysFetchSnapshot(int number, CGameSnapshot& snapshot) {
    if (!clientGameImports->FetchSnapshot(number, &snapshot)) return false;
    // Has to come before the walk over the entities, which this count bounds. The + 1 lets a
    // completely full snapshot pass.
    if (!B_InRange(snapshot.entityCount, kMaxCGameSnapshotEntities + 1)) return false;
    return IsClientNumber(snapshot.player.clientNum) &&
           std::all_of(snapshot.entities, snapshot.entities + snapshot.entityCount,
                       [](const entityState& entity) { return IsEntityNumber(entity.number); });
}

void CG_SysSetUserCmdExtras(int weapon, int primaryWeapon, int fov, float sensitivity) {
    // Only the primary weapon is checked, with kWeaponNone replacing a number that is no weapon;
    // `weapon` goes through as it is.
    clientGameImports->SetUserCmdExtras(weapon, IsWeapon(primaryWeapon) ? primaryWeapon : kWeaponNone, fov,
                                        sensitivity);
}

bool CG_SysIsSteamIdMuted(uint64_t steamId) {
    // Without this entry nobody counts as muted.
    return clientGameImports->IsSteamIdMuted && clientGameImports->IsSteamIdMuted(steamId);
}

int CG_SysFindKeyForBinding(const char* binding) {
    // Raises any lower result to kKeyNone, so callers have a single value to test for.
    return std::max<int>(clientGameImports->FindKeyForBinding(binding), kKeyNone);
}

void CG_SysKeyNameInto(int key, std::span<char> out) {
    // front() and back() are undefined on an empty span.
    if (out.empty()) return;
    // Leaves an empty name when the entry is missing.
    out.front() = '\0';
    if (clientGameImports->KeyNameInto) clientGameImports->KeyNameInto(key, out.data(), SizeOf(out));
    // Ends the text even if the engine filled the whole buffer; a name that long loses its last
    // character.
    out.back() = '\0';
}
