#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/bot/script_token.h"
#include "abi/client/client_state.h"
#include "abi/client/module_display.h"
#include "abi/client/server_browser.h"
#include "abi/client/sound.h"
#include "abi/common/calendar.h"
#include "abi/common/cvar.h"
#include "abi/common/files.h"
#include "abi/common/keys.h"
#include "abi/renderer/cinematic.h"
#include "abi/renderer/font.h"
#include "abi/renderer/scene.h"
#include "base/compiler.h"

// The edge between the engine and a native user interface. A flag is an `int` that holds 0 or 1. Positions on the
// screen are in pixels of the render resolution (ModuleGlConfig); the engine scales them to the window.

constexpr int kUIApiVersion = 8;

/// The menus that the engine asks for. A module may know more.
enum UIMenu : int32_t { kUIMenuNone, kUIMenuMain, kUIMenuInGame, kUIMenuJoin = 5 };

/// What the connection screen shows.
struct UIClientState {
    ClientConnectionState state;
    int32_t connectPacketCount;
    int32_t clientNum;
    char serverName[1024];
    char updateInfo[1024];
    char serverMessage[1024];  ///< The last text that the server sent outside the connection.
};
static_assert(sizeof(UIClientState) == 3084);

struct UIExportTable {
    void (*Init)(int inGame);
    void (*Shutdown)();
    /// With `isCharacter`, `key` is one byte of typed text.
    void (*KeyEvent)(int key, int isCharacter, int down);
    void (*MouseEvent)(int x, int y);
    void (*Refresh)(int realTime);
    int (*IsFullScreen)();
    /// Takes a UIMenu.
    void (*SetActiveMenu)(int menu);
    /// Whether the module handled the engine's current command.
    int (*ConsoleCommand)(int realTime);
    /// With `overlay` it is drawn over the client game's loading screen.
    void (*DrawConnectScreen)(int overlay);
    int (*reserved9)();  ///< Answers 1.
    /// Returns the module's own display context.
    void* (*RefreshScreenScale)();
    int (*AnyMenuOpen)();
    void (*ForEachMapName)(void (*visit)(const char* name));
    void (*DrawAdvertisementWait)(const char* menuName);
};
static_assert(sizeof(UIExportTable) == 14 * sizeof(void*));

/// The engine's services. The `reserved` slots answer 0, and the `unused` ones are null. A slot that has the name of
/// one in CGameImportTable behaves as that one does, unless a comment here says otherwise.
struct UIImportTable {
    using Reserved = intptr_t (*)();

    void (*PrintText)(const char* text);
    void (*RaiseError)(const char* text);
    int (*ElapsedMilliseconds)();
    int (*LocalRealTime)(CalendarTime* time);

    void (*RegisterCvar)(ModuleCvarHandle* handle, const char* name, const char* defaultText, CvarFlags flags);
    void (*CreateCvar)(const char* name, const char* defaultText, CvarFlags flags);
    void (*RefreshCvar)(ModuleCvarHandle* handle);
    void (*SetCvar)(const char* name, const char* text);
    void (*SetCvarValue)(const char* name, float value);
    void (*CvarStringInto)(const char* name, char* buffer, int size);
    float (*CvarFloat)(const char* name);

    int (*ArgumentCount)();
    void (*ArgumentInto)(int index, char* buffer, int size);
    void (*AllArgumentsInto)(char* buffer, int size);

    int (*OpenFile)(const char* path, FileHandle* handle, FileMode mode);
    void (*ReadFromFile)(void* buffer, int length, FileHandle handle);
    void (*WriteToFile)(const void* buffer, int length, FileHandle handle);
    void (*CloseFile)(FileHandle handle);
    int (*SeekFile)(FileHandle handle, int offset, SeekOrigin origin);
    int (*ListFiles)(const char* directory, const char* extension, char* buffer, int size);

    /// Takes an execution mode and a text, or the address of a text alone, which is then appended.
    void (*ExecuteText)(uintptr_t modeOrText, const char* text);

    ModelHandle (*RegisterModel)(const char* path);
    SkinHandle (*RegisterSkin)(const char* path);
    ShaderHandle (*RegisterUnmippedShader)(const char* name);
    void (*ClearScene)();
    void (*AddEntity)(const refEntity& entity);
    void (*AddPolygon)(ShaderHandle shader, int vertexCount, const PolyVertex* vertices);
    void (*AddLight)(const Vec3& origin, float intensity, float r, float g, float b);
    void (*RenderView)(const SceneDef* scene);
    void (*SetDrawColour)(const Color* colour);
    void (*DrawPicture)(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                        ShaderHandle shader);
    void (*ModelBounds)(ModelHandle model, Vec3& mins, Vec3& maxs);
    void (*RefreshScreen)();
    int (*InterpolateTag)(TagOrientation& tag, ModelHandle model, int startFrame, int endFrame, float fraction,
                          const char* name);

    void (*StartLocalSound)(SoundHandle sound, int channel);
    SoundHandle (*RegisterSound)(const char* path, int compressed);

    void (*KeyNameInto)(int key, char* buffer, int size);
    void (*KeyBindingInto)(int key, char* buffer, int size);
    void (*SetKeyBinding)(int key, const char* binding);
    int (*IsKeyDown)(int key);
    int (*GetOverstrike)();
    void (*SetOverstrike)(int on);
    void (*ClearKeyStates)();
    int (*GetKeyCatcher)();
    /// Cannot clear kKeyCatchConsole or kKeyCatchWebUi.
    void (*SetKeyCatcher)(int bits);
    void (*ClipboardInto)(char* buffer, int size);

    void (*ClientStateInto)(UIClientState& state);
    void (*CopyGLConfig)(ModuleGlConfig* config);
    /// Whether the configstring is set.
    int (*ConfigStringInto)(int index, char* buffer, int size);

    // The server browser. `source` is a BrowserSource; an entry that does not exist gives a neutral answer.
    int (*ServerCount)(int source);
    void (*ServerAddressInto)(int source, int index, char* buffer, int size);
    void (*ServerInfoInto)(int source, int index, char* buffer, int size);
    int (*ServerPing)(int source, int index);
    int (*PingSlotCount)();
    void (*ClearPingSlot)(int slot);
    void (*PingSlotStatus)(int slot, char* address, int size, int* ping);
    void (*PingSlotInfo)(int slot, char* buffer, int size);
    void (*LoadServerCache)();
    void (*SaveServerCache)();
    /// The index may be kAllServers.
    void (*MarkServerVisible)(int source, int index, int visible);
    int (*IsServerVisible)(int source, int index);
    /// Whether pings are still under way.
    int (*UpdateVisiblePings)(int source);
    AddServerResult (*AddServer)(int source, const char* name, const char* address);
    void (*RemoveServer)(int source, const char* address);
    void (*ResetPings)(int source);
    /// 1 when the answer is there. A null buffer cancels the query, and a null address all of them.
    int (*ServerStatusInto)(const char* address, char* buffer, int size);
    /// `column` is a ServerSortColumn. Returns -1, 0 or 1.
    int (*CompareServers)(int source, int column, int reverse, int first, int second);

    int (*HunkMemoryLeft)();
    Reserved reserved68, reserved69;
    void (*RegisterFont)(const char* name, int pointSize, FontInfo* font);
    void (*StopMusic)();
    void (*StartMusic)(const char* intro, const char* loop);

    int (*PlayCinematic)(const char* name, int x, int y, int width, int height, int flags);
    int (*StopCinematic)(int handle);
    void (*DrawCinematic)(int handle);
    int (*RunCinematic)(int handle);
    void (*SetCinematicRect)(int handle, int x, int y, int width, int height);
    void (*RemapShader)(const char* oldName, const char* newName, const char* timeOffset);
    Reserved reserved79;

    ShaderHandle (*AdvertRegisterShader)(const char* name);
    ShaderHandle (*AdvertRegisterShaderAlias)(const char* name);
    void (*AdvertStateNotice)();
    void (*empty83)();
    void (*AdvertSetCell)(int cell);
    Reserved reserved85;

    /// The system's cursor, on the desktop. Both return whether they succeeded.
    int (*SetCursorPosition)(int x, int y);
    int (*GetCursorPosition)(int* x, int* y);

    int (*ScriptAddDefine)(const char* text);
    int (*ScriptLoadSource)(const char* path);
    int (*ScriptFreeSource)(int handle);
    int (*ScriptReadToken)(int handle, ScriptToken* token);
    int (*ScriptSourceLine)(int handle, char* fileName, int* line);
    Reserved reserved93;

    void (*DrawRetailText)(float x, float y, const char* text, int font, float size, int maxChars, float* maxX,
                           int forceColour);
    TextExtent (*MeasureRetailText)(const char* text, const char* end, int font, float size, int maxChars,
                                    TextBounds* bounds);
    /// The byte counts of a Workshop item; item 0 is the one being downloaded. Either output may be null.
    void (*DownloadProgress)(uint64_t item, uint64_t* downloaded, uint64_t* total);
    void (*ResetCvar)(const char* name);
    void (*CvarInfoStringInto)(CvarFlags flag, char* buffer, int size);
    void (*unused99[9])();
    Reserved reserved108, reserved109;
    /// Reads a file of the screenshots folder and returns the number of bytes.
    int (*ReadScreenshotFile)(const char* name, void* buffer, int size);
};
static_assert(sizeof(UIImportTable) == 111 * sizeof(void*));
static_assert(ZARN_SLOT(UIImportTable, ExecuteText) == 20 && ZARN_SLOT(UIImportTable, ServerCount) == 49);
static_assert(ZARN_SLOT(UIImportTable, reserved68) == 68 && ZARN_SLOT(UIImportTable, reserved79) == 79);
static_assert(ZARN_SLOT(UIImportTable, reserved85) == 85 && ZARN_SLOT(UIImportTable, reserved93) == 93);
