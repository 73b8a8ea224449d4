/*
 * Builds the import table of a native user interface and holds the drawing that native and legacy
 * modules share. BuildImports fills in the interface's own slots, then CL_BindSharedModuleSlots
 * adds those that the client game has too, and CL_UIImports hands out the one finished table.
 * Native drawing is first converted to window pixels and then meets the legacy calls in
 * CL_RenderUIScene and CL_DrawUIPicture, where the menu aspect is applied. Text for the module is
 * copied into a buffer that the module supplies, together with its size.
 */
#include "engine/client/modules/ui_imports.h"

#include <algorithm>
#include <memory>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/client/browser/pings.h"
#include "engine/client/browser/server_cache.h"
#include "engine/client/cinematic/cinematic.h"
#include "engine/client/download/workshop_phase.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/drawing_imports.h"
#include "engine/client/modules/shared_imports.h"
#include "engine/client/modules/shared_slots.h"
#include "engine/client/modules/ui_server_lists.h"
#include "engine/client/screen/screen.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/keys/keys.h"
#include "engine/common/memory/hunk.h"
#include "engine/common/memory/zone.h"
#include "engine/common/module/runtime_imports.h"
#include "engine/common/print.h"
#include "engine/platform/input/input.h"
#include "engine/platform/system.h"
#include "engine/platform/window/clipboard.h"
#include "engine/sound/sound.h"
#include "engine/webui/advert_bridge.h"
#include "engine/webui/webui.h"

namespace {

// Undoes the centred layout and lets SCR_AdjustFrom640 place the result anew. With a screenScale
// of 2.25 and a biasX of 240, x = 240 becomes 0 and x = 1680 becomes 640; only x has a bias to
// take off. A scale of 0 or less cannot be divided by, so the rectangle then stays as it is.
ScreenRect ApplyMenuAspect(const ScreenRect& rect) {
    const float scale = clVideo.screenScale;
    if (clCvars.menuAspect->integer || scale <= 0) return rect;
    return SCR_AdjustFrom640(
        {(rect.x - clVideo.biasX) / scale, rect.y / scale, rect.width / scale, rect.height / scale});
}

void CL_UIImport_RenderView(const SceneDef* scene) {
    if (scene) CL_RenderUIScene(CL_SceneToWindow(*scene));
}

void CL_UIImport_DrawPicture(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                             ShaderHandle shader) {
    // Converted here and not in CL_DrawUIPicture, because legacy modules call that one with window
    // pixels.
    const ScreenRect rect = CL_RectToWindow({x, y, width, height});
    CL_DrawUIPicture(rect.x, rect.y, rect.width, rect.height, s1, t1, s2, t2, shader);
}

int CL_UIImport_PlayCinematic(const char* name, int x, int y, int width, int height, int flags) {
    Com_DeveloperPrintf("UI_CIN_PlayCinematic\n");
    return ModuleImport_PlayCinematic(name, x, y, width, height, flags);
}

void CL_UIImport_CreateCvar(const char* name, const char* defaultText, CvarFlags flags) {
    ModuleImport_RegisterCvar(nullptr, name, defaultText, flags);
}

void CL_UIImport_CvarInfoStringInto(CvarFlags flag, char* buffer, int size) {
    Cvar_BuildInfoToBuffer(flag, ModuleBuffer(buffer, size));
}

// The first argument is either a mode or, in a one-argument form, the text itself. The modes are
// small numbers and a real pointer lies above them, so the value alone tells which was meant. Null
// counts as mode 0. In the one-argument form `text` is not looked at.
void CL_UIImport_ExecuteText(uintptr_t modeOrText, const char* text) {
    if (modeOrText <= kExecAppend) {
        ModuleImport_ExecuteText(static_cast<int>(modeOrText), text);
    } else {
        Cbuf_AddText(reinterpret_cast<const char*>(modeOrText));
    }
}

void CL_UIImport_SetKeyCatcher(int bits) {
    // The console's and the web interface's bits are carried over, so a menu that passes 0 to let
    // go of the keys does not take them away from an open console.
    CL_SetKeyCatcher(bits | (CL_GetKeyCatcher() & (kKeyCatchConsole | kKeyCatchWebUi)));
}

void CL_UIImport_ClipboardInto(char* buffer, int size) {
    // The text is a zone allocation that this function owns, so it is released on return; a null
    // one is copied as empty text.
    const std::unique_ptr<char, ZoneDeleter> text(WIN_GetClipboardText());
    B_strncpyz(ModuleBuffer(buffer, size), B_TextOrEmpty(text.get()));
}

void CL_UIImport_ClientStateInto(UIClientState& state) {
    state = {.state = clStatic.state,
             .connectPacketCount = clConnection.connectPacketCount,
             .clientNum = clConnection.clientNum};
    // The strings come after the assignment above, which replaces the whole structure and would
    // blank them.
    B_strncpyz(state.serverName, clStatic.serverName);
    B_strncpyz(state.serverMessage, clConnection.serverMessage);
}

int CL_UIImport_ConfigStringInto(int index, char* buffer, int size) {
    const char* text = CL_ConfigstringText(index);
    B_strncpyz(ModuleBuffer(buffer, size), text);
    // Tested on the source and not on the copy, so a buffer too small for the text does not change
    // the answer.
    return text[0] != '\0';
}

int CL_UIImport_SetCursorPosition(int x, int y) {
    // The web host is told the position whether or not the platform moved the cursor, but only the
    // platform's answer is returned.
    const bool moved = IN_SetCursorPosition(x, y);
    CL_WebHost_SetCursorPosition(x, y);
    return moved;
}

int CL_UIImport_GetCursorPosition(int* outX, int* outY) {
    int x = 0, y = 0;
    // The platform's position comes first and is passed on to keep the web host in step; the web
    // host's own is the fallback. When neither has one, the outputs stay untouched.
    if (IN_GetCursorPosition(x, y)) {
        CL_WebHost_SetCursorPosition(x, y);
    } else if (!CL_WebHost_GetCursorPosition(x, y)) {
        return false;
    }
    if (outX) *outX = x;
    if (outY) *outY = y;
    return true;
}

void CL_UIImport_DownloadProgress(uint64_t item, uint64_t* outDownloaded, uint64_t* outTotal) {
    uint64_t downloaded = 0, total = 0;
    // The web host is asked only if the workshop phase has no answer for the item. What neither
    // fills in is reported as 0.
    if (!CL_WorkshopDownloadProgress(item, downloaded, total))
        CL_WebHost_WorkshopDownloadProgress(item, downloaded, total);
    if (outDownloaded) *outDownloaded = downloaded;
    if (outTotal) *outTotal = total;
}

int CL_UIImport_ReadScreenshotFile(const char* givenName, void* buffer, int size) {
    constexpr std::string_view kFolder = "screenshots/";
    std::string_view name = B_TextOrEmpty(givenName);
    // Checked on the name as given, before the folder is cut off. Two dots are refused anywhere,
    // so "a..b.jpg" fails as well.
    const bool leavesFolder =
        name.starts_with('/') || name.find("..") != name.npos || name.find_first_of(":\\") != name.npos;
    // The folder may be given or left out: "screenshots/a.jpg" and "a.jpg" open the same file.
    // Cutting only at the front keeps the terminating zero that the format below relies on.
    if (B_HasPrefix(name, kFolder)) name.remove_prefix(kFolder.size());
    if (!buffer || size <= 0 || name.empty() || leavesFolder) return 0;

    FileHandle handle = kNoFile;
    const int length = FS_FOpenFileRead(B_FormatTemp("%s%s", kFolder.data(), name.data()), &handle);
    const ScopedFile file(handle);
    // Reads at most `size` bytes, so a longer file is cut short. An empty or unopened file returns
    // the length that FS_FOpenFileRead gave. `file` closes the handle after the read.
    return length > 0 ? FS_Read(buffer, std::min(length, size), handle) : length;
}

/// The menus read a setting as it will be after a restart: a choice that waits for one stays on screen, and the next
/// click steps on from it.
void CL_UIImport_CvarStringInto(const char* name, char* buffer, int size) {
    Cvar_PendingTextUnlessFlagged(name, ModuleBuffer(buffer, size), kCvarPrivate);
}

/// The interface's own slots; the ones that the client game has too are bound with it.
constexpr UIImportTable BuildImports() {
    // The renderer's slots are lambdas because its functions are reached through clRenderer, which
    // is read at the time of each call; the table itself is a constant and could not hold those
    // pointers.
    UIImportTable table = {
        .CreateCvar = CL_UIImport_CreateCvar,
        .CvarStringInto = CL_UIImport_CvarStringInto,
        .CvarFloat = Cvar_PendingFloatOf,

        .ExecuteText = CL_UIImport_ExecuteText,

        .RegisterModel = [](const char* path) { return clRenderer.RE_RegisterModel(path); },
        .RegisterSkin = [](const char* path) { return clRenderer.RE_RegisterSkin(path); },
        .RegisterUnmippedShader = CL_WebHost_ResourceBridgeRequest,
        .ClearScene = [] { clRenderer.RE_ResetScene(); },
        .AddEntity = [](const refEntity& entity) { clRenderer.RE_AddRefEntityToScene(&entity, false); },
        .RenderView = CL_UIImport_RenderView,
        .DrawPicture = CL_UIImport_DrawPicture,

        .RegisterSound = [](const char* path, int) { return Snd_RegisterSample(path, false); },

        .ClearKeyStates = CL_ReleaseAllKeys,
        .SetKeyCatcher = CL_UIImport_SetKeyCatcher,
        .ClipboardInto = CL_UIImport_ClipboardInto,

        .ClientStateInto = CL_UIImport_ClientStateInto,
        .ConfigStringInto = CL_UIImport_ConfigStringInto,

        .ServerCount = CL_UIImport_ServerCount,
        .ServerAddressInto = CL_UIImport_ServerAddressInto,
        .ServerInfoInto = CL_UIImport_ServerInfoInto,
        .ServerPing = CL_UIImport_ServerPing,
        .PingSlotCount = CL_PingSlotCount,
        .ClearPingSlot = CL_ClearPingSlot,
        .PingSlotStatus = CL_UIImport_PingSlotStatus,
        .PingSlotInfo = CL_UIImport_PingSlotInfo,
        .LoadServerCache = CL_LoadServerCache,
        .SaveServerCache = CL_SaveServerCache,
        .MarkServerVisible = CL_UIImport_MarkServerVisible,
        .IsServerVisible = CL_UIImport_IsServerVisible,
        .UpdateVisiblePings = [](int source) -> int { return CL_PingVisibleServers(source); },
        .AddServer = CL_UIImport_AddServer,
        .RemoveServer = CL_UIImport_RemoveServer,
        .ResetPings = CL_UIImport_ResetPings,
        .ServerStatusInto = CL_UIImport_ServerStatusInto,
        .CompareServers = CL_UIImport_CompareServers,

        .reserved68 = ReturnZeroRoutine,
        .reserved69 = ReturnZeroRoutine,

        .PlayCinematic = CL_UIImport_PlayCinematic,
        .DrawCinematic = CIN_DrawCinematicForUI,
        .reserved79 = ReturnZeroRoutine,

        .AdvertStateNotice = CL_AdvertBridge_InitUiNotice,
        .empty83 = EmptyRoutine,
        .AdvertSetCell = CL_AdvertBridge_ActivateCell,
        .reserved85 = ReturnZeroRoutine,

        .SetCursorPosition = CL_UIImport_SetCursorPosition,
        .GetCursorPosition = CL_UIImport_GetCursorPosition,

        .reserved93 = ReturnZeroRoutine,

        .DrawRetailText = ModuleImport_DrawRetailText,
        .DownloadProgress = CL_UIImport_DownloadProgress,
        .CvarInfoStringInto = CL_UIImport_CvarInfoStringInto,
        .reserved108 = ReturnZeroRoutine,
        .reserved109 = ReturnZeroRoutine,
        .ReadScreenshotFile = CL_UIImport_ReadScreenshotFile,
    };
    // The owner given here ties the file slots to the interface, whose open files are closed by
    // owner when the module is freed.
    CL_BindSharedModuleSlots<kOwnerUi>(table);
    return table;
}

constexpr UIImportTable kImports = BuildImports();

}  // namespace

const UIImportTable& CL_UIImports() { return kImports; }

void CL_RenderUIScene(const SceneDef& scene) {
    // Only the view rectangle changes, and on a copy, as the caller's scene is const.
    SceneDef placed = scene;
    CL_SetViewRect(placed, ApplyMenuAspect(CL_ViewRectOf(scene)));
    clRenderer.R_RenderScene(&placed);
}

void CL_DrawUIPicture(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                      ShaderHandle shader) {
    const ScreenRect rect = {x, y, width, height};
    PictureCrop crop = {s1, t1, s2, t2};
    // A picture taken for the connect backdrop keeps its rectangle; ApplyMenuAspect would place it
    // a second time.
    const bool isBackdrop = SCR_FitConnectBackdrop(rect, crop, shader);
    CL_DrawModulePicture(isBackdrop ? rect : ApplyMenuAspect(rect), crop, shader);
}
