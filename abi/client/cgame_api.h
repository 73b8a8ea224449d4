#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/bot/script_token.h"
#include "abi/client/client_state.h"
#include "abi/client/game_state.h"
#include "abi/client/module_display.h"
#include "abi/client/snapshot.h"
#include "abi/client/sound.h"
#include "abi/common/calendar.h"
#include "abi/common/cvar.h"
#include "abi/common/files.h"
#include "abi/common/keys.h"
#include "abi/game/usercmd.h"
#include "abi/renderer/cinematic.h"
#include "abi/renderer/font.h"
#include "abi/renderer/scene.h"
#include "abi/world/trace.h"
#include "base/compiler.h"
#include "base/math/vec4.h"

// The edge between the engine and a native client game. A flag is an `int` that holds 0 or 1. Positions on the screen
// are in pixels of the render resolution (ModuleGlConfig); the engine scales them to the window.

constexpr int kCGameApiVersion = 8;

/// The event-handling kind with which the engine reports that escape closed the client game's key catcher.
constexpr int kCGameEventEscape = 5;

/// The chat field's place on the virtual screen, and its width in characters, unless the client game moves it.
constexpr int kDefaultChatFieldTop = 413;
constexpr int kDefaultChatFieldWidth = 640;
constexpr int kDefaultChatFieldColumns = 73;

/// Who plays in a client slot.
struct PlayerIdentityRecord {
    int32_t clientNum;
    int32_t reserved;
    uint64_t steamId;  ///< 0 when unknown.
    char name[40];
    char cleanName[40];  ///< Without colour codes.
};
static_assert(sizeof(PlayerIdentityRecord) == 96);

struct CGameExportTable {
    void (*Init)(int serverMessageNumber, int serverCommandSequence, int clientNum);
    /// May be called without Init, so that the module's cvars exist before the first game.
    void (*RegisterCvars)();
    void (*Shutdown)();
    /// Whether the module handled the engine's current command.
    int (*ConsoleCommand)();
    void (*DrawFrame)(int serverTime, StereoFrame stereo, int demoPlayback);
    /// This and the next give a client number, or -1.
    int (*CrosshairClient)();
    int (*LastAttackerClient)();
    void (*KeyEvent)(int key, int down);
    void (*CursorEvent)(int x, int y);
    void (*SetEventHandling)(int kind);
    int (*LastMessageNoticeA)();
    int (*LastMessageNoticeB)();
    void (*ChatFieldOpened)();
    void (*ChatFieldClosed)();
    /// In ms; 0 or less when there is none.
    int (*GameClock)();
    int (*PlayerIdentity)(int clientNum, PlayerIdentityRecord* identity);
    void (*unused16)();  ///< Null.
    float (*ChatFieldTop)();
    float (*ChatFieldWidth)();
    int (*ChatFieldColumns)();
    int (*SetVoiceActivity)(int clientNum, int talking);
};
static_assert(sizeof(CGameExportTable) == 21 * sizeof(void*));
static_assert(ZARN_SLOT(CGameExportTable, unused16) == 16);

/// The engine's services. The `reserved` slots answer 0, and the `unused` ones are null.
struct CGameImportTable {
    using Reserved = intptr_t (*)();
    using Sweep = void (*)(TraceResult& result, const Vec3& start, const Vec3& end, const Vec3* mins, const Vec3* maxs,
                           ClipHandle model, int mask);
    using PlacedSweep = void (*)(TraceResult& result, const Vec3& start, const Vec3& end, const Vec3* mins,
                                 const Vec3* maxs, ClipHandle model, int mask, const Vec3& origin, const Vec3& angles);

    void (*PrintText)(const char* text);
    /// Raises a drop error, and so does not return.
    void (*RaiseError)(const char* text);
    int (*ElapsedMilliseconds)();
    int (*LocalRealTime)(CalendarTime* time);

    /// The handle may be null.
    void (*RegisterCvar)(ModuleCvarHandle* handle, const char* name, const char* defaultText, CvarFlags flags);
    /// Whether the cvar exists afterwards.
    int (*RegisterCvarRanged)(ModuleCvarHandle* handle, const char* name, const char* defaultText, const char* minimum,
                              const char* maximum, CvarFlags flags);
    void (*RefreshCvar)(ModuleCvarHandle* handle);
    void (*SetCvar)(const char* name, const char* text);
    void (*SetCvarValue)(const char* name, float value);
    void (*CvarStringInto)(const char* name, char* buffer, int size);
    float (*CvarValue)(const char* name);

    int (*ArgumentCount)();
    void (*ArgumentInto)(int index, char* buffer, int size);
    void (*AllArgumentsInto)(char* buffer, int size);

    /// Returns the length. The handle is 0 when the file cannot be opened.
    int (*OpenFile)(const char* path, FileHandle* handle, FileMode mode);
    void (*ReadFromFile)(void* buffer, int length, FileHandle handle);
    void (*WriteToFile)(const void* buffer, int length, FileHandle handle);
    void (*CloseFile)(FileHandle handle);
    int (*SeekFile)(FileHandle handle, int offset, SeekOrigin origin);
    /// Writes terminated names one after another and returns their number.
    int (*ListFiles)(const char* directory, const char* extension, char* buffer, int size);

    void (*QueueConsoleText)(const char* text);
    void (*AddCommand)(const char* name);
    void (*RemoveCommand)(const char* name);
    void (*QueueReliableCommand)(const char* text);
    /// Draws one frame from inside the module, as while loading.
    void (*RefreshScreen)();

    void (*LoadCollisionMap)(const char* path);
    int (*InlineModelCount)();
    ClipHandle (*InlineModelHandle)(int number);
    ClipHandle (*BoxModelHandle)(const Vec3& mins, const Vec3& maxs);
    ClipHandle (*CapsuleModelHandle)(const Vec3& mins, const Vec3& maxs);
    int (*ContentsAtPoint)(const Vec3& point, ClipHandle model);
    int (*ContentsAtTransformedPoint)(const Vec3& point, ClipHandle model, const Vec3& origin, const Vec3& angles);
    /// In the four sweeps, null bounds stand for a point.
    Sweep SweepBox;
    Sweep SweepCapsule;
    PlacedSweep SweepTransformedBox;
    PlacedSweep SweepTransformedCapsule;
    int (*MarkDecalFragments)(int pointCount, const Vec3* points, const Vec3& projection, int maxPoints,
                              Vec3* pointsOut, int maxFragments, DecalFragment* fragments);

    /// A null origin makes the sound follow the entity.
    void (*StartSound)(const Vec3* origin, int entity, int channel, SoundHandle sound);
    void (*StartSoundDirect)(const Vec3* origin, int entity, int channel, SoundHandle sound, float volume);
    void (*StartLocalSound)(SoundHandle sound, int channel);
    void (*StartLocalSoundDirect)(SoundHandle sound, int channel, float volume);
    /// Marks every looping sound stale: those that are not added again this frame stop.
    void (*BeginLoopSoundFrame)();
    void (*ClearLoopSoundsDirect)();
    void (*AddLoopSound)(int entity, const Vec3& origin, const Vec3& velocity, SoundHandle sound);
    void (*UpdateSoundOrigin)(int entity, const Vec3& origin);
    void (*SetListener)(int entity, const Vec3& origin, const Axis& axis, int inWater);
    SoundHandle (*RegisterSound)(const char* path, int compressed);
    void (*StartMusic)(const char* intro, const char* loop);
    void (*StopMusic)();

    void (*LoadWorld)(const char* path);
    ModelHandle (*RegisterModel)(const char* path);
    SkinHandle (*RegisterSkin)(const char* path);
    ShaderHandle (*RegisterShader)(const char* name);
    ShaderHandle (*RegisterUnmippedShader)(const char* name);

    void (*AdvertRefreshStatus)();
    ShaderHandle (*AdvertRegisterShader)(const char* name);
    ShaderHandle (*AdvertRegisterShaderAlias)(const char* name);
    void (*AdvertSetActiveCell)(int cell);
    void (*AdvertRefreshStatusAlias)();
    Reserved reserved59;
    void (*AdvertSetLabel)(const char* text);
    void (*AdvertInitNotice)();
    void (*AdvertShutdownNotice)();
    Reserved reserved63;
    void (*AdvertSetFrame)(int frame);
    Reserved reserved65, reserved66, reserved67, reserved68, reserved69;

    void (*ClearScene)();
    void (*AddEntity)(const refEntity& entity);
    void (*AddPolygon)(ShaderHandle shader, int vertexCount, const PolyVertex* vertices);
    /// `vertexCount` is that of each polygon.
    void (*AddPolygons)(ShaderHandle shader, int vertexCount, const PolyVertex* vertices, int polygonCount);
    void (*AddLight)(const Vec3& origin, float intensity, float r, float g, float b);
    int (*LightAtPoint)(const Vec3& point, Vec3& ambient, Vec3& directed, Vec3& direction);
    void (*RenderView)(const SceneDef* scene);
    void (*AdvertRendererPass)();
    /// Null is white.
    void (*SetDrawColour)(const Color* colour);
    void (*DrawPicture)(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                        ShaderHandle shader);
    Reserved reserved80;
    void (*ModelBounds)(ModelHandle model, Vec3& mins, Vec3& maxs);
    /// Whether the tag exists.
    int (*InterpolateTag)(TagOrientation& tag, ModelHandle model, int startFrame, int endFrame, float fraction,
                          const char* name);
    void (*RemapShader)(const char* oldName, const char* newName, const char* timeOffset);

    void (*CopyGLConfig)(ModuleGlConfig* config);
    void (*CopyGameState)(GameStateRecord& state);
    void (*LatestSnapshotNumber)(int& number, int& serverTime);
    /// 0 when the snapshot is no longer held, or never arrived.
    int (*FetchSnapshot)(int number, CGameSnapshot* snapshot);
    /// 1 when the module should run the command, which is then the engine's current one.
    int (*FetchServerCommand)(int sequence);
    int (*LatestCommandNumber)();
    int (*FetchUserCmd)(int number, usercmd& command);
    /// The first three go into every later user command; the last scales the mouse.
    void (*SetUserCmdExtras)(int weapon, int primaryWeapon, int fov, float sensitivity);
    int (*HunkMemoryLeft)();
    void (*RegisterFont)(const char* name, int pointSize, FontInfo* font);

    int (*IsKeyDown)(int key);
    int (*GetKeyCatcher)();
    /// Changes only kKeyCatchClientGame and kKeyCatchPassive.
    void (*SetKeyCatcher)(int bits);
    /// -1 when no key is bound to the text.
    int (*FindKeyForBinding)(const char* binding);
    void (*KeyNameInto)(int key, char* buffer, int size);
    void (*KeyBindingInto)(int key, char* buffer, int size);
    void (*unused100)();

    /// A handle, or -1. This and the next two are as the engine's CIN_ functions.
    int (*PlayCinematic)(const char* name, int x, int y, int width, int height, int flags);
    int (*StopCinematic)(int handle);
    int (*RunCinematic)(int handle);
    void (*DrawCinematic)(int handle);
    void (*SetCinematicRect)(int handle, int x, int y, int width, int height);
    int (*NextEntityToken)(char* buffer, int size);

    int (*ScriptAddDefine)(const char* text);
    /// A handle, or 0.
    int (*ScriptLoadSource)(const char* path);
    int (*ScriptFreeSource)(int handle);
    int (*ScriptReadToken)(int handle, ScriptToken* token);
    int (*ScriptSourceLine)(int handle, char* fileName, int* line);

    Reserved reserved112, reserved113;
    void (*AdvertNoteView)();
    void (*AdvertClearActivated)();
    void (*PostCommNotice)(const char* type, const char* info);
    Reserved reserved117;
    void (*unused118)();
    void (*unused119)();

    /// A world point in the last scene's eye space and clip space.
    void (*ProjectionMatrices)(const Vec3& point, Vec4& eye, Vec4& clip);
    /// A clip-space point as normalised device coordinates and as a position in the view: x and y in pixels from the
    /// bottom left, then both as fractions.
    void (*ProjectToScreen)(const Vec4& clip, Vec4& device, Vec4& screen);
    Reserved reserved122;
    /// Draws in the current colour with `y` as the baseline. `maxChars` may be kWholeText. With `maxX` the text stops
    /// before the glyph that would pass it, and `maxX` receives where it stopped.
    void (*DrawRetailText)(float x, float y, const char* text, int font, float size, int maxChars, float* maxX,
                           int forceColour);
    /// `end` and `bounds` may be null.
    TextExtent (*MeasureRetailText)(const char* text, const char* end, int font, float size, int maxChars,
                                    TextBounds* bounds);

    int (*IsSteamIdMuted)(uint64_t steamId);
    /// 1 when the account is muted afterwards.
    int (*ToggleSteamIdMute)(uint64_t steamId);
    ShaderHandle (*SteamAvatarShader)(uint64_t steamId);
    Reserved reserved128;

    void (*AddRealLoopSound)(int entity, const Vec3& origin, const Vec3& velocity, SoundHandle sound);
    void (*StopLoopSound)(int entity);
    void (*AddAdditiveLight)(const Vec3& origin, float intensity, float r, float g, float b);
    int (*IsInPVS)(const Vec3& from, const Vec3& to);
    void (*SetKeyBinding)(int key, const char* binding);
    int (*GetOverstrike)();
    void (*SetOverstrike)(int on);
    void (*ExecuteConsoleText)(int mode, const char* text);
    int (*ScriptAddDefineAlias)(const char* text);
    int (*LocalRealTimeAlias)(CalendarTime* time);

    void (*RoundVector)(Vec3& vector);
    void* (*MemorySet)(void* destination, int value, size_t count);
    void* (*MemoryCopy)(void* destination, const void* source, size_t count);
    /// Fills the rest with zeros, and adds no terminator to a text that is too long.
    char* (*CopyString)(char* destination, const char* source, size_t count);
    float (*Sine)(float radians);
    float (*Cosine)(float radians);
    float (*ArcTangent2)(float y, float x);
    float (*SquareRoot)(float value);
    float (*Floor)(float value);
    float (*Ceiling)(float value);
    void (*empty149)();
    void (*empty150)();
    float (*ClampedArcCosine)(float value);
    void (*ResetCvar)(const char* name);
};
static_assert(sizeof(CGameImportTable) == 153 * sizeof(void*));
static_assert(ZARN_SLOT(CGameImportTable, OpenFile) == 14 && ZARN_SLOT(CGameImportTable, LoadCollisionMap) == 25);
static_assert(ZARN_SLOT(CGameImportTable, StartSound) == 37 && ZARN_SLOT(CGameImportTable, LoadWorld) == 49);
static_assert(ZARN_SLOT(CGameImportTable, reserved59) == 59 && ZARN_SLOT(CGameImportTable, reserved80) == 80);
static_assert(ZARN_SLOT(CGameImportTable, unused100) == 100 && ZARN_SLOT(CGameImportTable, reserved112) == 112);
static_assert(ZARN_SLOT(CGameImportTable, reserved122) == 122 && ZARN_SLOT(CGameImportTable, reserved128) == 128);
