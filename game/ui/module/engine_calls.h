#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "abi/client/ui_api.h"
#include "base/compiler.h"
#include "game/shared/import_call.h"

// The user interface's only road to the engine. Positions on the screen are in pixels.

extern const UIImportTable* uiImports;
/// Points all of the calls below, and the helpers of base/, at an engine.
void UI_UseImports(const UIImportTable* imports);

template <auto Slot>
using UiEngineCall = ImportCall<uiImports, Slot>;

// The console and the clocks.
inline constexpr UiEngineCall<&UIImportTable::PrintText> UI_SysPrintText;
inline constexpr UiEngineCall<&UIImportTable::ElapsedMilliseconds> UI_SysMilliseconds;
inline constexpr UiEngineCall<&UIImportTable::LocalRealTime> UI_SysLocalRealTime;
[[noreturn]] void UI_SysRaiseError(const char* text);
/// These two cut a text at kMaxStringChars.
void UI_ConsolePrintf(const char* format, ...) ZARN_PRINTF(1, 2);
/// Drops the game, whatever the level.
[[noreturn]] void UI_ModuleError(int level, const char* format, ...) ZARN_PRINTF(2, 3);

// Cvars.
inline constexpr UiEngineCall<&UIImportTable::RegisterCvar> UI_SysRegisterCvar;
inline constexpr UiEngineCall<&UIImportTable::RefreshCvar> UI_SysRefreshCvar;
inline constexpr UiEngineCall<&UIImportTable::SetCvar> UI_SysSetCvar;
inline constexpr UiEngineCall<&UIImportTable::SetCvarValue> UI_SysSetCvarValue;
inline constexpr UiEngineCall<&UIImportTable::CvarFloat> UI_SysCvarFloat;
EngineText UI_CvarValueText(const char* name);
int UI_CvarInt(const char* name);
void UI_SetCvarInt(const char* name, int value);

// Commands.
inline constexpr UiEngineCall<&UIImportTable::ArgumentCount> UI_SysArgumentCount;
EngineText UI_Argument(int index);
/// Appends to the engine's command buffer.
void UI_SysExecuteText(const char* text);
void UI_Executef(const char* format, ...) ZARN_PRINTF(1, 2);
/// Whether a text that someone else chose can go into a command line without starting another command.
bool UI_IsSafeInCommand(std::string_view text);

// Files.
inline constexpr UiEngineCall<&UIImportTable::OpenFile> UI_SysOpenFile;
inline constexpr UiEngineCall<&UIImportTable::ReadFromFile> UI_SysReadFile;
inline constexpr UiEngineCall<&UIImportTable::WriteToFile> UI_SysWriteFile;
inline constexpr UiEngineCall<&UIImportTable::CloseFile> UI_SysCloseFile;
inline constexpr UiEngineCall<&UIImportTable::ListFiles> UI_SysListFiles;
/// Reads as much as fits and terminates it. Gives the length of the whole file, or nothing when it is missing.
std::optional<size_t> UI_ReadFile(const char* path, std::span<char> out);
/// Reads a whole file and terminates it, or says on the console that the file, called a `kind`, is missing (followed by
/// `missingNote`) or larger than `out`.
bool UI_ReadWholeFile(const char* path, std::span<char> out, const char* kind, const char* missingNote = "");
/// An empty file counts as missing.
bool UI_FileExists(const char* path);

/// The names in a folder, to be taken one by one.
class FileListing {
public:
    /// The names that do not fit in `buffer` are left out.
    FileListing(const char* directory, const char* extension, std::span<char> buffer);
    /// Null after the last.
    const char* Next();

private:
    std::string_view rest_;
    int remaining_;
};

// Drawing.
inline constexpr UiEngineCall<&UIImportTable::CopyGLConfig> UI_SysCopyGLConfig;
inline constexpr UiEngineCall<&UIImportTable::RegisterModel> UI_SysRegisterModel;
inline constexpr UiEngineCall<&UIImportTable::RegisterSkin> UI_SysRegisterSkin;
inline constexpr UiEngineCall<&UIImportTable::RegisterUnmippedShader> UI_SysRegisterUnmippedShader;
inline constexpr UiEngineCall<&UIImportTable::RemapShader> UI_SysRemapShader;
inline constexpr UiEngineCall<&UIImportTable::ClearScene> UI_SysClearScene;
inline constexpr UiEngineCall<&UIImportTable::AddEntity> UI_SysAddEntity;
inline constexpr UiEngineCall<&UIImportTable::AddLight> UI_SysAddLight;
inline constexpr UiEngineCall<&UIImportTable::RenderView> UI_SysRenderView;
inline constexpr UiEngineCall<&UIImportTable::SetDrawColour> UI_SysSetDrawColour;
inline constexpr UiEngineCall<&UIImportTable::DrawPicture> UI_SysDrawPicture;
inline constexpr UiEngineCall<&UIImportTable::ModelBounds> UI_SysModelBounds;
inline constexpr UiEngineCall<&UIImportTable::InterpolateTag> UI_SysInterpolateTag;

// Text, in the font that was last set. A size is in pixels, and a limit below 1 stands for the whole text.
/// A number that is no font selects the first.
void UI_SetTextFont(int font);
/// A shadow pass ignores the text's colour codes.
void UI_SysDrawText(float x, float y, const char* text, float size, int limit, bool shadowPass);
/// Up to `end`, which may be null.
TextExtent UI_SysMeasureText(const char* text, const char* end, float size, int limit);

// Sound.
inline constexpr UiEngineCall<&UIImportTable::RegisterSound> UI_SysRegisterSound;
inline constexpr UiEngineCall<&UIImportTable::StartLocalSound> UI_SysStartLocalSound;
inline constexpr UiEngineCall<&UIImportTable::StartMusic> UI_SysStartMusic;

// Cinematics.
inline constexpr UiEngineCall<&UIImportTable::PlayCinematic> UI_SysPlayCinematic;
inline constexpr UiEngineCall<&UIImportTable::StopCinematic> UI_SysStopCinematic;
inline constexpr UiEngineCall<&UIImportTable::RunCinematic> UI_SysRunCinematic;
inline constexpr UiEngineCall<&UIImportTable::DrawCinematic> UI_SysDrawCinematic;
inline constexpr UiEngineCall<&UIImportTable::SetCinematicRect> UI_SysSetCinematicRect;

// Keys.
inline constexpr UiEngineCall<&UIImportTable::ClearKeyStates> UI_SysClearKeyStates;
inline constexpr UiEngineCall<&UIImportTable::GetKeyCatcher> UI_SysGetKeyCatcher;
inline constexpr UiEngineCall<&UIImportTable::SetKeyCatcher> UI_SysSetKeyCatcher;

// The connection.
UIClientState UI_SysClientState();
/// Empty when it is not set.
EngineText UI_ConfigString(int index);

struct DownloadBytes {
    uint64_t received, total;
};
/// Zeros when the engine knows nothing of the item.
DownloadBytes UI_SysDownloadProgress(uint64_t item);

// The server lists.
inline constexpr UiEngineCall<&UIImportTable::ServerCount> UI_SysServerCount;
inline constexpr UiEngineCall<&UIImportTable::ServerAddressInto> UI_SysServerAddressInto;
inline constexpr UiEngineCall<&UIImportTable::ServerInfoInto> UI_SysServerInfoInto;
inline constexpr UiEngineCall<&UIImportTable::ServerPing> UI_SysServerPing;
inline constexpr UiEngineCall<&UIImportTable::LoadServerCache> UI_SysLoadServerCache;
inline constexpr UiEngineCall<&UIImportTable::SaveServerCache> UI_SysSaveServerCache;
inline constexpr UiEngineCall<&UIImportTable::MarkServerVisible> UI_SysMarkServerVisible;
inline constexpr UiEngineCall<&UIImportTable::IsServerVisible> UI_SysIsServerVisible;
inline constexpr UiEngineCall<&UIImportTable::UpdateVisiblePings> UI_SysUpdateVisiblePings;
inline constexpr UiEngineCall<&UIImportTable::AddServer> UI_SysAddServer;
inline constexpr UiEngineCall<&UIImportTable::RemoveServer> UI_SysRemoveServer;
inline constexpr UiEngineCall<&UIImportTable::ResetPings> UI_SysResetPings;
inline constexpr UiEngineCall<&UIImportTable::ServerStatusInto> UI_SysServerStatusInto;
inline constexpr UiEngineCall<&UIImportTable::CompareServers> UI_SysCompareServers;

// Precompiled sources.
inline constexpr UiEngineCall<&UIImportTable::ScriptLoadSource> UI_SysScriptLoadSource;
inline constexpr UiEngineCall<&UIImportTable::ScriptFreeSource> UI_SysScriptFreeSource;
