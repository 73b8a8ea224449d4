/*
 * Turns a numbered call and its three words into a typed call through a native module's export
 * table. VM_CallNativeExports picks the switch by module kind, the switch picks the table slot,
 * and Invoke reads from that slot's function type how many words to pass and how to convert each
 * one. The result travels back as a single word. A number that matches no case ends in BadCall,
 * which never returns. VM_FirstMissingExport is used earlier, while a module is being bound, to
 * refuse a table with empty slots before calls are made through it.
 */
#include "engine/common/module/native_exports.h"

#include <cstring>
#include <utility>

#include "abi/client/cgame_api.h"
#include "abi/client/module_entries.h"
#include "abi/client/ui_api.h"
#include "abi/common/keys.h"
#include "abi/game/game_api.h"
#include "abi/game/game_calls.h"
#include "base/math/scalar.h"
#include "engine/common/error.h"

namespace {

// Pointers need a reinterpret_cast. Everything else is converted by value, so an int parameter
// keeps only the low half of a 64-bit word, and a bool becomes true for a word that is not zero.
template <typename T>
T FromWord(intptr_t word) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(word);
    } else {
        return static_cast<T>(word);
    }
}

/// Calls an entry with as many words as it takes, each converted to its parameter's type.
template <typename Result, typename... Parameters>
intptr_t Invoke(Result (*entry)(Parameters...), const CallArguments& words) {
    // There is one index per parameter, so an entry with two parameters reads words[0] and
    // words[1] and the third word is ignored. An entry may take three parameters at most, because
    // CallArguments holds no more.
    const auto call = [&]<size_t... Index>(std::index_sequence<Index...>) {
        return entry(FromWord<Parameters>(words[Index])...);
    };
    constexpr std::index_sequence_for<Parameters...> kIndexes;
    if constexpr (std::is_void_v<Result>) {
        call(kIndexes);
        return 0;
    } else if constexpr (std::is_floating_point_v<Result>) {
        // Floating results need this branch of their own, because VM_ToWord would convert them
        // with a plain cast.
        return B_FloatToInt(call(kIndexes));
    } else {
        return VM_ToWord(call(kIndexes));
    }
}

// Being noreturn lets the switches below end without a return value after their last case.
[[noreturn]] void BadCall(const char* kind, int call) {
    Com_RaiseError(kErrorDrop, "VM_CallNativeExports: bad %s call %i", kind, call);
}

intptr_t CallServerGame(const GameExportTable& game, int call, const CallArguments& words) {
    switch (call) {
        // RegisterCvars has no number of its own here, so it runs as part of this call, before
        // Init. The client game gets its registration through VM_CallCGameRegisterCvars instead.
        case kGameInit: game.RegisterCvars(); return Invoke(game.Init, words);
        case kGameShutdown: return Invoke(game.Shutdown, words);
        case kGameClientConnect: return Invoke(game.ClientConnect, words);
        case kGameClientBegin: return Invoke(game.ClientBegin, words);
        case kGameClientUserinfoChanged: return Invoke(game.ClientUserinfoChanged, words);
        case kGameClientDisconnect: return Invoke(game.ClientDisconnect, words);
        case kGameClientCommand: return Invoke(game.ClientCommand, words);
        case kGameClientThink: return Invoke(game.ClientThink, words);
        case kGameRunFrame: return Invoke(game.RunFrame, words);
        case kGameConsoleCommand: return Invoke(game.ConsoleCommand, words);
        case kGameBotFrame: return Invoke(game.BotFrame, words);
    }
    BadCall(kServerGameKindName, call);
}

intptr_t CallClientGame(const CGameExportTable& game, int call, const CallArguments& words) {
    using enum CGameEntry;
    // A scoped enum can hold any int, so the cast is valid for an unknown number too, which then
    // simply matches no case.
    switch (static_cast<CGameEntry>(call)) {
        case kInit: return Invoke(game.Init, words);
        case kShutdown: return Invoke(game.Shutdown, words);
        case kConsoleCommand: return Invoke(game.ConsoleCommand, words);
        // The flag is reduced to 0 or 1 before it is passed on, so a caller's 5 arrives as 1.
        case kDrawFrame: return Invoke(game.DrawFrame, {words[0], words[1], words[2] != 0});
        case kCrosshairClient: return Invoke(game.CrosshairClient, words);
        case kLastAttackerClient: return Invoke(game.LastAttackerClient, words);
        case kKeyEvent: return Invoke(game.KeyEvent, {words[0], words[1] != 0});
        case kCursorEvent: return Invoke(game.CursorEvent, words);
        case kSetEventHandling: return Invoke(game.SetEventHandling, words);
        case kChatFieldOpened: return Invoke(game.ChatFieldOpened, words);
        case kChatFieldClosed: return Invoke(game.ChatFieldClosed, words);
        case kLastMessageNoticeA: return Invoke(game.LastMessageNoticeA, words);
        case kLastMessageNoticeB: return Invoke(game.LastMessageNoticeB, words);
        case kPlayerIdentity: return Invoke(game.PlayerIdentity, words);
        case kChatFieldTop: return Invoke(game.ChatFieldTop, words);
        case kChatFieldWidth: return Invoke(game.ChatFieldWidth, words);
        case kChatFieldColumns: return Invoke(game.ChatFieldColumns, words);
        case kSetVoiceActivity: return Invoke(game.SetVoiceActivity, words);
        case kGameClock: return Invoke(game.GameClock, words);
    }
    BadCall(kClientGameKindName, call);
}

intptr_t CallUi(const UIExportTable& ui, int api, int call, const CallArguments& words) {
    using enum UIEntry;
    switch (static_cast<UIEntry>(call)) {
        // Answered without entering the module: Bind has already required the table's API number
        // to equal this one.
        case kApiVersion: return api;
        case kInit: return Invoke(ui.Init, {words[0] != 0});
        case kShutdown: return Invoke(ui.Shutdown, words);
        case kKeyEvent:
            // One word carries both the key and the character flag, and the entry wants them
            // apart. The words {97 | kKeyCharacterFlag, 5} become 97, 1 and 1.
            return Invoke(ui.KeyEvent,
                          {words[0] & ~kKeyCharacterFlag, (words[0] & kKeyCharacterFlag) != 0, words[1] != 0});
        case kMouseEvent: return Invoke(ui.MouseEvent, words);
        case kRefresh: return Invoke(ui.Refresh, words);
        case kIsFullScreen: return Invoke(ui.IsFullScreen, words);
        case kSetActiveMenu: return Invoke(ui.SetActiveMenu, words);
        case kConsoleCommand: return Invoke(ui.ConsoleCommand, words);
        case kDrawConnectScreen: return Invoke(ui.DrawConnectScreen, {words[0] != 0});
        case kReserved: return Invoke(ui.reserved9, words);
        case kRefreshScreenScale: return Invoke(ui.RefreshScreenScale, words);
        case kAnyMenuOpen: return Invoke(ui.AnyMenuOpen, words);
        case kForEachMapName: return Invoke(ui.ForEachMapName, words);
        case kDrawAdvertisementWait: return Invoke(ui.DrawAdvertisementWait, words);
    }
    BadCall(kUiKindName, call);
}

/// The slots below `count` must be filled, except `optional`.
struct RequiredSlots {
    size_t count;
    // The default lies beyond any slot, so a kind that names no optional slot has none.
    size_t optional = SIZE_MAX;
};
// Indexed by ModuleKind, so the rows must keep that enum's order. The server game is checked only
// up to QueryPlayerVisible, which may itself be empty, while the other two must fill their whole
// table. Dividing by the pointer size counts slots only as long as each member is one pointer
// wide.
constexpr RequiredSlots kRequiredSlots[kModuleKindCount] = {
    {ZARN_SLOT(GameExportTable, QueryPlayerVisible)},
    {sizeof(CGameExportTable) / sizeof(void*), ZARN_SLOT(CGameExportTable, unused16)},
    {sizeof(UIExportTable) / sizeof(void*)},
};

}  // namespace

// The instance must have an export table of its own kind, since Exports only casts the pointer. A
// legacy module has none, which is why VM_CallWords sends it to CallLegacyMain.
intptr_t VM_CallNativeExports(const vm_instance_t& instance, int call, const CallArguments& arguments) {
    switch (instance.kind) {
        case kModuleServerGame: return CallServerGame(*instance.Exports<GameExportTable>(), call, arguments);
        case kModuleClientGame: return CallClientGame(*instance.Exports<CGameExportTable>(), call, arguments);
        default: return CallUi(*instance.Exports<UIExportTable>(), instance.nativeApi, call, arguments);
    }
}

int VM_FirstMissingExport(ModuleKind kind, const void* exports) {
    for (size_t slot = 0; slot < kRequiredSlots[kind].count; ++slot) {
        void* entry;
        // The table is read as a plain row of pointers whatever its struct type, and memcpy does
        // that without breaking the aliasing rules.
        std::memcpy(&entry, static_cast<const char*>(exports) + slot * sizeof(entry), sizeof(entry));
        if (!entry && slot != kRequiredSlots[kind].optional) return static_cast<int>(slot);
    }
    return -1;
}
