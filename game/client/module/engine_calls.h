#pragma once

#include <optional>
#include <span>

#include "abi/client/cgame_api.h"
#include "base/compiler.h"
#include "base/math/bounds.h"
#include "game/shared/import_call.h"

// The client game's only road to the engine. Positions on the screen are in pixels.

extern const CGameImportTable* clientGameImports;
/// Points all of the calls below, and the helpers of base/, at an engine.
void CG_UseImports(const CGameImportTable* imports);

template <auto Slot>
using EngineCall = ImportCall<clientGameImports, Slot>;

// The console and the clocks.
inline constexpr EngineCall<&CGameImportTable::PrintText> CG_SysPrintText;
inline constexpr EngineCall<&CGameImportTable::ElapsedMilliseconds> CG_SysElapsedMilliseconds;
inline constexpr EngineCall<&CGameImportTable::LocalRealTime> CG_SysLocalRealTime;
[[noreturn]] void CG_SysRaiseError(const char* text);
/// These two cut a text at kMaxStringChars.
void CG_ConsolePrintf(const char* format, ...) ZARN_PRINTF(1, 2);
/// Drops the game.
[[noreturn]] void CG_Abort(const char* format, ...) ZARN_PRINTF(1, 2);

// Cvars.
inline constexpr EngineCall<&CGameImportTable::RegisterCvar> CG_SysRegisterCvar;
inline constexpr EngineCall<&CGameImportTable::RefreshCvar> CG_SysRefreshCvar;
inline constexpr EngineCall<&CGameImportTable::SetCvar> CG_SysSetCvar;
inline constexpr EngineCall<&CGameImportTable::CvarValue> CG_SysCvarValue;
void CG_SysRegisterCvarRanged(ModuleCvarHandle* handle, const char* name, const char* defaultText, const char* minimum,
                              const char* maximum, CvarFlags flags);
void CG_SysSetCvarInt(const char* name, int value);
void CG_SysCvarStringInto(const char* name, std::span<char> out);
EngineText CG_SysCvarText(const char* name);

// Commands.
inline constexpr EngineCall<&CGameImportTable::ArgumentCount> CG_SysArgumentCount;
inline constexpr EngineCall<&CGameImportTable::QueueConsoleText> CG_SysQueueConsoleText;
inline constexpr EngineCall<&CGameImportTable::AddCommand> CG_SysAddCommand;
inline constexpr EngineCall<&CGameImportTable::QueueReliableCommand> CG_SysQueueReliableCommand;
void CG_SysArgumentInto(int index, std::span<char> out);
void CG_SysAllArgumentsInto(std::span<char> out);
/// An argument of the current command. The text lasts until the call after the next.
const char* CG_CmdArg(int index);

// Files. CG_ReadTextFile is the usual way to read one.
inline constexpr EngineCall<&CGameImportTable::OpenFile> CG_SysOpenFile;
inline constexpr EngineCall<&CGameImportTable::ReadFromFile> CG_SysReadFromFile;
inline constexpr EngineCall<&CGameImportTable::CloseFile> CG_SysCloseFile;
int CG_SysListFiles(const char* directory, const char* extension, std::span<char> out);
/// Reads as much as fits and terminates it. Gives the length of the whole file, or nothing when it is missing.
std::optional<size_t> CG_ReadTextFile(const char* path, std::span<char> out);
/// An empty file counts as missing.
bool CG_FileExists(const char* path);

// Collision.
inline constexpr EngineCall<&CGameImportTable::LoadCollisionMap> CG_SysLoadCollisionMap;
inline constexpr EngineCall<&CGameImportTable::InlineModelCount> CG_SysInlineModelCount;
inline constexpr EngineCall<&CGameImportTable::InlineModelHandle> CG_SysInlineModelHandle;
inline constexpr EngineCall<&CGameImportTable::BoxModelHandle> CG_SysBoxModelHandle;
inline constexpr EngineCall<&CGameImportTable::ContentsAtPoint> CG_SysContentsAtPoint;
inline constexpr EngineCall<&CGameImportTable::ContentsAtTransformedPoint> CG_SysContentsAtTransformedPoint;
TraceResult CG_SysSweepBox(Vec3 start, Vec3 end, Vec3 mins, Vec3 maxs, ClipHandle model, int mask);
TraceResult CG_SysSweepTransformedBox(Vec3 start, Vec3 end, Vec3 mins, Vec3 maxs, ClipHandle model, int mask,
                                      Vec3 origin, Vec3 angles);

// Sound.
inline constexpr EngineCall<&CGameImportTable::StartSound> CG_SysStartSound;
inline constexpr EngineCall<&CGameImportTable::StartLocalSound> CG_SysStartLocalSound;
inline constexpr EngineCall<&CGameImportTable::AddLoopSound> CG_SysAddLoopSound;
inline constexpr EngineCall<&CGameImportTable::UpdateSoundOrigin> CG_SysUpdateSoundOrigin;
inline constexpr EngineCall<&CGameImportTable::SetListener> CG_SysSetListener;
inline constexpr EngineCall<&CGameImportTable::StartMusic> CG_SysStartMusic;
inline constexpr EngineCall<&CGameImportTable::StopMusic> CG_SysStopMusic;
SoundHandle CG_SysRegisterSound(const char* path);
/// The volume is limited to 0..2.
void CG_SysStartLocalSoundVolume(SoundHandle sound, int channel, float volume);
/// Without `killAll` only the loops that are not added again this frame stop.
void CG_SysClearLoopSounds(bool killAll);

// Assets.
inline constexpr EngineCall<&CGameImportTable::LoadWorld> CG_SysLoadWorld;
inline constexpr EngineCall<&CGameImportTable::RegisterModel> CG_SysRegisterModel;
inline constexpr EngineCall<&CGameImportTable::RegisterSkin> CG_SysRegisterSkin;
inline constexpr EngineCall<&CGameImportTable::RegisterShader> CG_SysRegisterShader;
inline constexpr EngineCall<&CGameImportTable::RegisterUnmippedShader> CG_SysRegisterUnmippedShader;
inline constexpr EngineCall<&CGameImportTable::RegisterFont> CG_SysRegisterFont;
inline constexpr EngineCall<&CGameImportTable::InterpolateTag> CG_SysInterpolateTag;
inline constexpr EngineCall<&CGameImportTable::RemapShader> CG_SysRemapShader;
inline constexpr EngineCall<&CGameImportTable::HunkMemoryLeft> CG_SysHunkMemoryLeft;
Bounds CG_SysModelBounds(ModelHandle model);

// The scene.
inline constexpr EngineCall<&CGameImportTable::ClearScene> CG_SysClearScene;
inline constexpr EngineCall<&CGameImportTable::AddEntity> CG_SysAddEntity;
inline constexpr EngineCall<&CGameImportTable::AddPolygon> CG_SysAddPolygon;
inline constexpr EngineCall<&CGameImportTable::MarkDecalFragments> CG_SysMarkDecalFragments;
inline constexpr EngineCall<&CGameImportTable::RenderView> CG_SysRenderView;
void CG_SysAddLight(Vec3 origin, float intensity, Vec3 colour);
/// Where a point of the last scene lies, in pixels from the view's bottom left. Nothing for a point behind the eye.
std::optional<Vec2> CG_SysProjectToScreen(Vec3 point);
/// The same in fractions of the view.
std::optional<Vec2> CG_SysProjectToUnit(Vec3 point);

// The screen.
inline constexpr EngineCall<&CGameImportTable::RefreshScreen> CG_SysRefreshScreen;
inline constexpr EngineCall<&CGameImportTable::CopyGLConfig> CG_SysCopyGLConfig;
inline constexpr EngineCall<&CGameImportTable::SetDrawColour> CG_SysSetDrawColour;
inline constexpr EngineCall<&CGameImportTable::DrawPicture> CG_SysDrawPicture;
inline constexpr EngineCall<&CGameImportTable::AdvertSetFrame> CG_SysAdvertSetFrame;
inline constexpr EngineCall<&CGameImportTable::AdvertRendererPass> CG_SysAdvertRendererPass;
/// In these three, `y` is the baseline, `size` is in pixels, and a limit below 1 stands for the whole text.
void CG_SysDrawFontText(float x, float y, const char* text, int font, float size, int limit, bool forceColour);
/// Stops before the glyph that would pass `*maxX`, and leaves there where it stopped. `maxX` may be null.
void CG_SysDrawFontTextSimple(float x, float y, const char* text, int font, float size, float* maxX);
TextBounds CG_SysMeasureFontText(const char* text, int font, float size, int limit);

// Cinematics.
inline constexpr EngineCall<&CGameImportTable::PlayCinematic> CG_SysPlayCinematic;
inline constexpr EngineCall<&CGameImportTable::StopCinematic> CG_SysStopCinematic;
inline constexpr EngineCall<&CGameImportTable::RunCinematic> CG_SysRunCinematic;
inline constexpr EngineCall<&CGameImportTable::DrawCinematic> CG_SysDrawCinematic;
inline constexpr EngineCall<&CGameImportTable::SetCinematicRect> CG_SysSetCinematicRect;

// The connection.
inline constexpr EngineCall<&CGameImportTable::CopyGameState> CG_SysCopyGameState;
inline constexpr EngineCall<&CGameImportTable::LatestSnapshotNumber> CG_SysLatestSnapshotNumber;
inline constexpr EngineCall<&CGameImportTable::FetchServerCommand> CG_SysFetchServerCommand;
inline constexpr EngineCall<&CGameImportTable::LatestCommandNumber> CG_SysLatestCommandNumber;
inline constexpr EngineCall<&CGameImportTable::FetchUserCmd> CG_SysFetchUserCmd;
/// False also for a snapshot whose entity count, entity numbers or client number are out of range.
bool CG_SysFetchSnapshot(int number, CGameSnapshot& snapshot);
void CG_SysSetUserCmdExtras(int weapon, int primaryWeapon, int fov, float sensitivity);
bool CG_SysIsSteamIdMuted(uint64_t steamId);

// Keys.
inline constexpr EngineCall<&CGameImportTable::IsKeyDown> CG_SysIsKeyDown;
inline constexpr EngineCall<&CGameImportTable::GetKeyCatcher> CG_SysGetKeyCatcher;
inline constexpr EngineCall<&CGameImportTable::SetKeyCatcher> CG_SysSetKeyCatcher;
/// kKeyNone when no key is bound to the text.
int CG_SysFindKeyForBinding(const char* binding);
void CG_SysKeyNameInto(int key, std::span<char> out);

// Precompiled sources.
inline constexpr EngineCall<&CGameImportTable::ScriptLoadSource> CG_SysScriptLoadSource;
inline constexpr EngineCall<&CGameImportTable::ScriptFreeSource> CG_SysScriptFreeSource;
inline constexpr EngineCall<&CGameImportTable::ScriptReadToken> CG_SysScriptReadToken;
inline constexpr EngineCall<&CGameImportTable::ScriptSourceLine> CG_SysScriptSourceLine;
