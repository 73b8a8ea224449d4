/*
 * Builds the table of function pointers through which a native client game reaches the engine, and
 * checks its layout before a module is created. Slots are plain functions: some name an engine
 * routine directly, others wrap one to adapt arguments, scale coordinates or keep the module
 * within its own share of some state. Slots common to the client game and the interface are bound
 * by a shared helper after the rest. The numbered system calls use the same table, so a change to
 * a slot here reaches interpreted modules too wherever their call maps to it.
 */
#include "engine/client/modules/cgame_imports.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/client/cinematic/cinematic.h"
#include "engine/client/client.h"
#include "engine/client/effects/liquid_ripples.h"
#include "engine/client/effects/player_highlight.h"
#include "engine/client/identity/players.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/cgame_scene.h"
#include "engine/client/modules/drawing_imports.h"
#include "engine/client/modules/hand_over.h"
#include "engine/client/modules/shared_imports.h"
#include "engine/client/modules/shared_slots.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/net/server_commands.h"
#include "engine/client/screen/screen.h"
#include "engine/client/state/active.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/collision/collision.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/keys/keys.h"
#include "engine/common/memory/hunk.h"
#include "engine/common/module/runtime_imports.h"
#include "engine/common/print.h"
#include "engine/common/util/round_vector.h"
#include "engine/platform/system.h"
#include "engine/sound/sound.h"
#include "engine/webui/advert_bridge.h"
#include "engine/webui/webui.h"

namespace {

// Registers the cvar as usual, then looks it up by name, because the range is set on the engine's
// record and not on the module's handle. A cvar flagged kCvarPrivate keeps the range it has, yet
// the result is still 1, since that just tells whether the cvar exists.
int CL_CGameImport_RegisterCvarRanged(ModuleCvarHandle* handle, const char* name, const char* defaultText,
                                      const char* minimum, const char* maximum, CvarFlags flags) {
    ModuleImport_RegisterCvar(handle, name, defaultText, flags);
    CvarRecord* cvar = Cvar_Find(name);
    if (cvar && !(cvar->flags & kCvarPrivate)) Cvar_SetRange(cvar, minimum, maximum, kValidateFloat);
    return cvar != nullptr;
}

void CL_CGameImport_SetKeyCatcher(int bits) {
    constexpr int kOwnBits = kKeyCatchClientGame | kKeyCatchPassive;
    // The module can change its own two bits and no others, so it can't close a console or menu
    // that holds the keys. Suppose its own bits were 1100, the catcher 0101 and the request 1010:
    // the catcher keeps 0001, the request gives 1000, and the result is 1001.
    CL_SetKeyCatcher((CL_GetKeyCatcher() & ~kOwnBits) | (bits & kOwnBits));
}

// Lets a module pass null for the extents of a sweep. With both null the box shrinks to a point
// and the sweep becomes a line trace.
Vec3 OrZero(const Vec3* vector) { return vector ? *vector : Vec3{}; }

// The shape is a template argument, so one body yields two ordinary functions, one for the box
// slot and one for the capsule slot. The sweeps below do the same.
template <bool kCapsule>
ClipHandle TemporaryModel(const Vec3& mins, const Vec3& maxs) {
    return CM_BoxClipHandle(mins, maxs, kCapsule);
}

template <bool kCapsule>
void Sweep(TraceResult& result, const Vec3& start, const Vec3& end, const Vec3* mins, const Vec3* maxs,
           ClipHandle model, int mask) {
    CM_SweepBox(result, start, end, OrZero(mins), OrZero(maxs), model, mask, kCapsule);
}

// Like Sweep, for a model that has been moved by origin and turned by angles.
template <bool kCapsule>
void SweepPlaced(TraceResult& result, const Vec3& start, const Vec3& end, const Vec3* mins, const Vec3* maxs,
                 ClipHandle model, int mask, const Vec3& origin, const Vec3& angles) {
    CM_SweepBoxPlaced(result, start, end, OrZero(mins), OrZero(maxs), model, mask, origin, angles, kCapsule);
}

int CL_CGameImport_ContentsAtTransformedPoint(const Vec3& point, ClipHandle model, const Vec3& origin,
                                              const Vec3& angles) {
    return CM_ContentsAtPointPlaced(point, model, origin, angles);
}

// The renderer's entry points are filled in at run time, while the import table is a compile-time
// constant. A wrapper such as this one reads the pointer at each call, and so also follows a
// renderer that has been loaded again.
int CL_CGameImport_MarkDecalFragments(int pointCount, const Vec3* points, const Vec3& projection, int maxPoints,
                                      Vec3* pointsOut, int maxFragments, DecalFragment* fragments) {
    return clRenderer.RE_ClipDecalFragments(pointCount, points, projection, maxPoints, pointsOut, maxFragments,
                                            fragments);
}

// Passes true for the module, which has no argument to give, and also empties the mix buffer so
// that loops already mixed into it are dropped.
void CL_CGameImport_ClearLoopSoundsDirect() {
    Snd_DropLoopingSounds(true);
    Snd_ClearMixBuffer();
}

void CL_CGameImport_AddLoopSound(int entity, const Vec3& origin, const Vec3& velocity, SoundHandle sound) {
    Snd_AddLoopingSound(entity, origin, velocity, sound);
}

void CL_CGameImport_AddRealLoopSound(int entity, const Vec3& origin, const Vec3& velocity, SoundHandle sound) {
    Snd_AddRealLoopingSound(entity, origin, velocity, sound);
}

// One position update from the module serves two systems: the entity's sounds and its ripples in
// liquid.
void CL_CGameImport_UpdateSoundOrigin(int entity, const Vec3& origin) {
    Snd_UpdateEntityPosition(entity, origin);
    CL_UpdateEntityRipples(entity, origin);
}

void CL_CGameImport_SetListener(int entity, const Vec3& origin, const Axis& axis, int inWater) {
    Snd_SetListener(entity, origin, axis, inWater != 0);
}

ModelHandle CL_CGameImport_RegisterModel(const char* path) {
    const ModelHandle model = clRenderer.RE_RegisterModel(path);
    // The name is noted under the handle, so registration has to come first. A null path still
    // goes to the renderer, but there is no name to note.
    if (path) CL_NoteModelName(model, path);
    return model;
}

SkinHandle CL_CGameImport_RegisterSkin(const char* path) {
    const SkinHandle skin = clRenderer.RE_RegisterSkin(path);
    if (path) CL_NoteSkinName(skin, path);
    return skin;
}

void CL_CGameImport_AddPolygons(ShaderHandle shader, int vertexCount, const PolyVertex* vertices, int polygonCount) {
    clRenderer.RE_AddPolyToScene(shader, vertexCount, vertices, polygonCount);
}

void CL_CGameImport_AddAdditiveLight(const Vec3& origin, float intensity, float r, float g, float b) {
    clRenderer.RE_AddAdditiveDynamicLight(origin, intensity, r, g, b);
}

int CL_CGameImport_LightAtPoint(const Vec3& point, Vec3& ambient, Vec3& directed, Vec3& direction) {
    return clRenderer.RE_SampleLightAtPoint(point, &ambient, &directed, &direction);
}

void CL_CGameImport_RenderView(const SceneDef* scene) {
    // Null is passed on as it is, since there is no scene to scale.
    if (!scene) return CL_RenderCGameScene(nullptr);
    // The scaling makes a copy, so the module's own scene keeps its coordinates and can be passed
    // again next frame without being scaled twice.
    const SceneDef scaled = CL_SceneToWindow(*scene);
    CL_RenderCGameScene(&scaled);
}

void CL_CGameImport_DrawPicture(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                                ShaderHandle shader) {
    // The rectangle alone is converted; the texture coordinates are relative to the image and stay
    // as they are.
    const ScreenRect rect = CL_RectToWindow({x, y, width, height});
    CL_DrawCGamePicture(rect.x, rect.y, rect.width, rect.height, s1, t1, s2, t2, shader);
}

void CL_CGameImport_DrawRetailText(float x, float y, const char* text, int font, float size, int maxChars, float* maxX,
                                   int forceColour) {
    // When capture hides the HUD nothing is written to maxX, so a caller that reads it afterwards
    // should have set it beforehand.
    if (!CL_CaptureHidesHud()) ModuleImport_DrawRetailText(x, y, text, font, size, maxChars, maxX, forceColour);
}

// The origin as a homogeneous point: w is 1, so dividing by it is harmless.
constexpr Vec4 kOriginPoint = {0, 0, 0, 1};

void CL_CGameImport_ProjectionMatrices(const Vec3& point, Vec4& eye, Vec4& clip) {
    // Both results have a value even if the renderer lacks this entry point.
    eye = clip = kOriginPoint;
    if (clRenderer.RE_WorldPointToClip) clRenderer.RE_WorldPointToClip(point, &eye, &clip);
}

void CL_CGameImport_ProjectToScreen(const Vec4& clip, Vec4& device, Vec4& screen) {
    Vec3 normalized = {};
    // Used when the renderer has no conversion: the device point is then the origin, and the
    // screen point is 0, 0 with 0.5 in the last two fields.
    Vec4 window = {0, 0, 0.5f, 0.5f};
    if (clRenderer.RE_ClipToScreen) clRenderer.RE_ClipToScreen(&clip, &normalized, &window);

    // The renderer answers in its own window units, and the module expects them with the scale
    // taken out. A window.x of 960 at a scale of 1.5 becomes 640. Neither part of the scale may be
    // zero. The last two fields are not positions and pass through unchanged.
    const Vec2 scale = CL_RenderToWindowScale();
    device = Vec4::From(normalized, 1);
    screen = {window.x / scale.x, window.y / scale.y, window.z, window.w};
}

void CL_CGameImport_LatestSnapshotNumber(int& number, int& serverTime) {
    // Both values come from the same snapshot, so the number and the time belong together.
    number = clActive.snapshot.messageNum;
    serverTime = clActive.snapshot.serverTime;
}

void CL_CGameImport_SetUserCmdExtras(int weapon, int primaryWeapon, int fov, float sensitivity) {
    // Replaces all four values at once; a module that wants to change one has to send the others
    // again.
    clActive.input.extras = {weapon, primaryWeapon, fov, sensitivity};
}

/// The client game's own slots; the ones that the interface has too are bound with it.
constexpr CGameImportTable BuildImports() {
    // Slots that are neither named here nor bound below stay null. The initialisers have to follow
    // the order in which the table declares its members. The lambdas capture nothing, which lets
    // them convert to plain function pointers; they fill in fixed arguments or turn a bool into
    // the int that the slot returns.
    CGameImportTable table = {
        .RegisterCvarRanged = CL_CGameImport_RegisterCvarRanged,
        .CvarStringInto = ModuleImport_CvarStringInto,
        .CvarValue = Cvar_FloatOf,

        .QueueConsoleText = Cbuf_NestedAdd,
        .AddCommand = [](const char* name) { Cmd_AddCommand(name, nullptr); },
        .RemoveCommand = Cmd_DeleteCommandRestricted,
        .QueueReliableCommand = [](const char* text) { CL_AddReliableCommand(text); },

        .LoadCollisionMap = [](const char* path) { CM_LoadMap(path, true, nullptr); },
        .InlineModelCount = CM_InlineModelCount,
        .InlineModelHandle = CM_InlineModel,
        .BoxModelHandle = TemporaryModel<false>,
        .CapsuleModelHandle = TemporaryModel<true>,
        .ContentsAtPoint = [](const Vec3& point, ClipHandle model) { return CM_ContentsAtPoint(point, model); },
        .ContentsAtTransformedPoint = CL_CGameImport_ContentsAtTransformedPoint,
        .SweepBox = Sweep<false>,
        .SweepCapsule = Sweep<true>,
        .SweepTransformedBox = SweepPlaced<false>,
        .SweepTransformedCapsule = SweepPlaced<true>,
        .MarkDecalFragments = CL_CGameImport_MarkDecalFragments,

        .StartSound = Snd_StartSound,
        .StartSoundDirect = Snd_StartSoundScaled,
        .StartLocalSoundDirect = Snd_StartLocalSoundScaled,
        .BeginLoopSoundFrame = Snd_ResetLoopingSounds,
        .ClearLoopSoundsDirect = CL_CGameImport_ClearLoopSoundsDirect,
        .AddLoopSound = CL_CGameImport_AddLoopSound,
        .UpdateSoundOrigin = CL_CGameImport_UpdateSoundOrigin,
        .SetListener = CL_CGameImport_SetListener,
        .RegisterSound = [](const char* path, int compressed) { return Snd_RegisterSample(path, compressed != 0); },

        .LoadWorld = [](const char* path) { clRenderer.RE_LoadWorldMap(path); },
        .RegisterModel = CL_CGameImport_RegisterModel,
        .RegisterSkin = CL_CGameImport_RegisterSkin,
        .RegisterShader = [](const char* name) { return clRenderer.RE_GetShaderHandle(name); },
        .RegisterUnmippedShader = [](const char* name) { return clRenderer.RE_GetShaderHandleNoMips(name); },

        .AdvertRefreshStatus = CL_AdvertBridge_PublishStatus,
        .AdvertSetActiveCell = CL_AdvertBridge_SetActiveCell,
        .AdvertRefreshStatusAlias = CL_AdvertBridge_PublishStatus,
        .reserved59 = ReturnZeroRoutine,
        .AdvertSetLabel = CL_AdvertBridge_SetLabel,
        .AdvertInitNotice = CL_AdvertBridge_InitCGame,
        .AdvertShutdownNotice = CL_AdvertBridge_ShutdownCGame,
        .reserved63 = ReturnZeroRoutine,
        .AdvertSetFrame = CL_AdvertBridge_SetFrame,
        .reserved65 = ReturnZeroRoutine,
        .reserved66 = ReturnZeroRoutine,
        .reserved67 = ReturnZeroRoutine,
        .reserved68 = ReturnZeroRoutine,
        .reserved69 = ReturnZeroRoutine,

        .ClearScene = CL_ClearCGameScene,
        .AddEntity = [](const refEntity& entity) { CL_AddCGameRefEntity(entity, false); },
        .AddPolygons = CL_CGameImport_AddPolygons,
        .LightAtPoint = CL_CGameImport_LightAtPoint,
        .RenderView = CL_CGameImport_RenderView,
        .AdvertRendererPass = CL_AdvertBridge_CGameRefresh,
        .DrawPicture = CL_CGameImport_DrawPicture,
        .reserved80 = ReturnZeroRoutine,

        .CopyGameState = [](GameStateRecord& state) { state = clActive.gameState; },
        .LatestSnapshotNumber = CL_CGameImport_LatestSnapshotNumber,
        .FetchSnapshot = CL_GetRetailNativeSnapshot,
        .FetchServerCommand = [](int sequence) -> int { return CL_GetServerCommand(sequence); },
        .LatestCommandNumber = [] { return clActive.input.commandNumber; },
        .FetchUserCmd = CL_GetUserCmd,
        .SetUserCmdExtras = CL_CGameImport_SetUserCmdExtras,

        .SetKeyCatcher = CL_CGameImport_SetKeyCatcher,
        .FindKeyForBinding = Key_FindBoundKey,

        .PlayCinematic = ModuleImport_PlayCinematic,
        .DrawCinematic = CIN_DrawCinematic,
        .NextEntityToken = [](char* buffer, int size) -> int { return clRenderer.RE_ReadEntityToken(buffer, size); },

        .reserved112 = ReturnZeroRoutine,
        .reserved113 = ReturnZeroRoutine,
        .AdvertNoteView = CL_AdvertBridge_Refresh,
        .AdvertClearActivated = CL_AdvertBridge_ClearActivated,
        .PostCommNotice = CL_WebHost_PostCommNotice,
        .reserved117 = ReturnZeroRoutine,

        .ProjectionMatrices = CL_CGameImport_ProjectionMatrices,
        .ProjectToScreen = CL_CGameImport_ProjectToScreen,
        .reserved122 = ReturnZeroRoutine,
        .DrawRetailText = CL_CGameImport_DrawRetailText,

        .IsSteamIdMuted = [](uint64_t steamId) -> int { return CL_IsSteamIdMuted(steamId); },
        .ToggleSteamIdMute = [](uint64_t steamId) -> int { return CL_ToggleSteamIdMute(steamId); },
        .SteamAvatarShader = [](uint64_t steamId) { return CL_WebHost_AvatarShader(steamId, kSteamAvatarLarge); },
        .reserved128 = ReturnZeroRoutine,

        .AddRealLoopSound = CL_CGameImport_AddRealLoopSound,
        .StopLoopSound = Snd_EndEntityLoop,
        .AddAdditiveLight = CL_CGameImport_AddAdditiveLight,
        .IsInPVS = [](const Vec3& from, const Vec3& to) -> int { return clRenderer.RE_PointInVisibleSet(from, to); },
        .ExecuteConsoleText = ModuleImport_ExecuteText,
        .ScriptAddDefineAlias = ModuleImport_ScriptAddDefine,
        .LocalRealTimeAlias = Com_WallClock,

        .RoundVector = Com_RoundVector,
        .MemorySet = ModuleImport_MemorySet,
        .MemoryCopy = ModuleImport_MemoryCopy,
        .CopyString = ModuleImport_CopyString,
        .Sine = ModuleImport_Sine,
        .Cosine = ModuleImport_Cosine,
        .ArcTangent2 = ModuleImport_ArcTangent2,
        .SquareRoot = ModuleImport_SquareRoot,
        .Floor = ModuleImport_Floor,
        .Ceiling = ModuleImport_Ceiling,
        .empty149 = EmptyRoutine,
        .empty150 = EmptyRoutine,
        .ClampedArcCosine = B_ArcCos,
    };
    // The template argument marks the client game as owner, the same owner whose file handles are
    // closed when the module is freed.
    CL_BindSharedModuleSlots<kOwnerClientGame>(table);
    return table;
}

// Built at compile time, so it is complete before any code runs, whatever the order of static
// initialisation.
constexpr CGameImportTable kImports = BuildImports();

/// The slots that the retail module relies on.
constexpr int kRetailSlots = 128;
// These have to stay null; SlotIsValid rejects the table if one of them becomes callable.
constexpr int kNullSlots[] = {100, 118, 119};
// These have to hold ReturnZeroRoutine, so that a module which calls one gets 0 back instead of
// jumping through a null pointer.
constexpr int kReservedSlots[] = {59, 63, 65, 66, 67, 68, 69, 80, 112, 113, 117};

bool IsAmong(int slot, std::span<const int> slots) { return std::ranges::find(slots, slot) != slots.end(); }

bool SlotIsValid(int slot, CGameImportTable::Reserved routine) {
    const bool callable = routine != nullptr;
    // A slot is wrong when both sides agree. Slot 100 left null gives false and true, which
    // passes; slot 5 left null gives false and false, which fails, as does slot 100 once it is
    // filled.
    if (callable == IsAmong(slot, kNullSlots)) {
        Com_ConsolePrintf("CL_InitCGameImports: retail cgame import slot %i is %s; expected %s\n", slot,
                          callable ? "callable" : "null", callable ? "null" : "callable");
        return false;
    }
    if (IsAmong(slot, kReservedSlots) && routine != ReturnZeroRoutine) {
        Com_ConsolePrintf("CL_InitCGameImports: retail cgame reserved import slot %i has no fallback\n", slot);
        return false;
    }
    return true;
}

}  // namespace

const CGameImportTable& CL_CGameImports() { return kImports; }

// Runs ahead of each module creation, so the draw colour left by an earlier module is reset as
// well. The first bad slot ends the check, and its message gives the number.
bool CL_InitCGameImports() {
    CL_ResetModuleDrawColour();
    // Views the table as an array, so that slots can be checked by number instead of by name. This
    // holds only while the table consists of nothing but pointers: slot 100 is then the pointer at
    // byte 800 where pointers take 8 bytes. A member of another size would shift the slots after
    // it.
    const auto slots =
        std::bit_cast<std::array<CGameImportTable::Reserved, sizeof(kImports) / sizeof(void*)>>(kImports);
    // Covers slots 0 to 127. Those from 128 on, such as the added lights and the maths routines,
    // are not checked.
    for (int slot = 0; slot < kRetailSlots; ++slot) {
        if (!SlotIsValid(slot, slots[slot])) return false;
    }
    return true;
}
