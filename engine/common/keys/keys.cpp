/*
 * Holds the state, binding and generation of each key, and the console commands that edit and list
 * bindings. Those commands change a binding only through Key_AssignBinding, which also tells the
 * client. On a key event, Key_RunBinding splits the binding into commands and QueueBindingPart
 * adds them to the command buffer, so nothing is executed during the split. The binding commands
 * exist once Key_Init has run.
 */
#include "engine/common/keys/keys.h"

#include <array>

#include "base/math/scalar.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cmd/script_text.h"
#include "engine/common/console/completion.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/hooks.h"
#include "engine/common/print.h"

namespace {

struct Key {
    KeyState state;
    std::string binding;
    // 0 until the first advance; after that, wrapping around skips 0.
    uint32_t generation;
};

std::array<Key, kKeyCount> keys;
bool overwriteMode;

bool IsKey(int key) { return B_InRange(key, kKeyCount); }

void QueueBindingPart(std::string_view part, int key, bool down, unsigned time) {
    if (!part.starts_with('+')) {
        if (down && !part.empty()) Cbuf_AddText(B_FormatTemp("%.*s\n", ZARN_VIEW_ARGS(part)));
        return;
    }
    const char sign = down ? '+' : '-';
    const std::string_view command = part.substr(1);
    // The client is asked about the text with its '+'. For a button, "+forward" on key 119 at time
    // 5000 with generation 3 queues "+forward 119 5000 zarn-gen:3", and the release queues
    // "-forward" with the same key.
    if (Com_Client().IsButtonCommand(part)) {
        Cbuf_AddText(B_FormatTemp("%c%.*s %d %u %s%u\n", sign, ZARN_VIEW_ARGS(command), key, time, kKeyGenerationTag,
                                  Key_GenerationOf(key)));
    } else {
        Cbuf_AddText(B_FormatTemp("%c%.*s %d %d\n", sign, ZARN_VIEW_ARGS(command), key, static_cast<int>(time)));
    }
}

/// The key that argument 1 names, or -1 after saying what is wrong.
int KeyArgument(const char* usage) {
    if (!Cmd_HasArgs(2, usage)) return -1;
    const int key = Key_FromName(Cmd_ArgText(1));
    if (key < 0) Com_ConsolePrintf("\"%s\" isn't a valid key\n", Cmd_ArgText(1));
    return key;
}

void PrintBinding(int key) { Com_ConsolePrintf("%s \"%s^7\"\n", Key_NameOfKey(key), Key_BindingText(key)); }

void BindCommand() {
    const int key = KeyArgument("<key> [commands]");
    if (key < 0) return;
    // The count includes the command's own name: "bind x" has 2 and prints the binding, while
    // "bind x say hi" has 4 and binds "say hi".
    if (Cmd_CountArgs() > 2) return Key_AssignBinding(key, Cmd_JoinArgsFrom(2));
    if (keys[key].binding.empty()) return Com_ConsolePrintf("%s is not bound\n", Key_NameOfKey(key));
    PrintBinding(key);
}

// A bad key arrives as -1, which Key_AssignBinding ignores, so no check is needed here.
void UnbindCommand() { Key_AssignBinding(KeyArgument("<key>"), ""); }

void UnbindAllCommand() {
    for (int key = 0; key < kKeyCount; ++key) {
        // Skipping unbound keys keeps the client from being told of changes that aren't any.
        if (!keys[key].binding.empty()) Key_AssignBinding(key, "");
    }
}

void BindListCommand() {
    for (int key = 0; key < kKeyCount; ++key) {
        if (!keys[key].binding.empty()) PrintBinding(key);
    }
}

void CompleteBinding(const char* line, int argumentNumber) {
    // Past the key, the rest of the line is completed as a command line of its own.
    if (argumentNumber > 2) return EditLine_CompleteCommand(EditLine_SkipWords(line, 2));
    for (int key = 0; key < kKeyCount; ++key) {
        const char* name = Key_NameOfKey(key);
        // Offers only longer names that start with a capital: "F5" and "MOUSE1", but not "a" or
        // "0x80".
        if (B_IsUpper(name[0]) && name[1]) EditLine_OfferCandidate(name);
    }
}

constexpr CommandSpec kCommands[] = {
    {"bind", BindCommand, CompleteBinding},
    {"unbind", UnbindCommand, CompleteBinding},
    {"unbindall", UnbindAllCommand},
    {"bindlist", BindListCommand},
};

}  // namespace

KeyState& Key_State(int key) {
    static KeyState scratch;
    // The scratch record is cleared on each such call, so what one caller wrote to it doesn't
    // reach the next.
    return IsKey(key) ? keys[key].state : scratch = {};
}

bool Key_IsPressed(int key) { return Key_State(key).down; }

const char* Key_BindingText(int key) { return IsKey(key) ? keys[key].binding.c_str() : ""; }

void Key_AssignBinding(int key, const char* text) {
    if (!IsKey(key)) return;
    // The new string is built before the old one is replaced, so the text may point into the
    // present binding.
    keys[key].binding = std::string(B_TextOrEmpty(text));
    Cvar_RaiseModifiedFlags(kCvarArchive);
    Com_Client().PublishBindChange(Key_NameOfKey(key), Key_BindingText(key));
}

int Key_FindBoundKey(const char* text) {
    // Empty text would otherwise match the first unbound key.
    if (!text || !*text) return -1;
    for (int key = 0; key < kKeyCount; ++key) {
        if (B_SameTextNoCase(keys[key].binding, text)) return key;
    }
    return -1;
}

void Key_RunBinding(int key, bool down, unsigned time) {
    // A view into the stored binding, which must not change during the loop. Queuing the commands
    // rather than running them keeps a "bind" among them from doing so.
    std::string_view rest = Key_BindingText(key);
    if (down && !rest.empty()) Key_State(key).ranBinding = true;
    while (!rest.empty()) {
        const size_t length = Cbuf_FirstCommandLength(rest);
        QueueBindingPart(B_Trim(rest.substr(0, length)), key, down, time);
        // Drops the separator along with the command, except at the end, where removing one more
        // character than is left would be undefined. With "+attack;say hi" the length is 7, so 8
        // characters go and "say hi" remains.
        rest.remove_prefix(length < rest.size() ? length + 1 : length);
    }
}

uint32_t Key_GenerationOf(int key) { return IsKey(key) ? keys[key].generation : 0; }

void Key_AdvanceGeneration(int key) {
    // 0 is what Key_GenerationOf returns for a number that is no key, so a wrapped counter
    // restarts at 1.
    if (IsKey(key) && ++keys[key].generation == 0) keys[key].generation = 1;
}

bool Key_OverwriteMode() { return overwriteMode; }

void Key_SetOverwriteMode(bool overwrite) { overwriteMode = overwrite; }

std::string Key_BindingsAsScript() {
    // Running the script first drops the bindings that it doesn't list.
    std::string script = "unbindall\n";
    for (int key = 0; key < kKeyCount; ++key) {
        if (!keys[key].binding.empty()) Cmd_AppendScriptLine(script, "bind", Key_NameOfKey(key), keys[key].binding);
    }
    return script;
}

void Key_Init() { Cmd_AddCommands(kCommands); }

void Key_Shutdown() {
    keys = {};
    overwriteMode = false;
}
