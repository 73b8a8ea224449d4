#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "abi/common/keys.h"

/// What the client's key events keep about a key.
struct KeyState {
    bool down;
    bool ranBinding;  ///< The press ran the binding, so the release must too.
    int repeats;
};

/// A number that is no key gives a scratch record.
KeyState& Key_State(int key);
bool Key_IsPressed(int key);

/// Valid until the next call.
const char* Key_NameOfKey(int key);
/// The key of a name, a single character or "0x" and hexadecimal digits; -1 when there is none.
int Key_FromName(std::string_view name);

/// Empty when unbound.
const char* Key_BindingText(int key);
void Key_AssignBinding(int key, const char* text);
/// The first key bound to exactly this text, ignoring case; -1 when there is none.
int Key_FindBoundKey(const char* text);
/// Queues the key's commands: the "+" ones on press and, as "-", on release; the others on press only.
void Key_RunBinding(int key, bool down, unsigned time);

/// Button commands carry their key's generation, so that those queued before an input reset can be told apart.
uint32_t Key_GenerationOf(int key);
void Key_AdvanceGeneration(int key);
/// Stands before the generation, in the third argument of a button command.
constexpr char kKeyGenerationTag[] = "zarn-gen:";

/// Whether typing replaces text, in every edit line.
bool Key_OverwriteMode();
void Key_SetOverwriteMode(bool overwrite);

/// The commands that restore the present bindings.
std::string Key_BindingsAsScript();

/// Registers the binding commands.
void Key_Init();
void Key_Shutdown();
