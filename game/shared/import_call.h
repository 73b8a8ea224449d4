#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "abi/common/files.h"
#include "abi/common/limits.h"
#include "abi/renderer/font.h"

// What the game modules build their calls into the engine from.

/// Calls one slot of the import table that `Imports` points at, with that slot's own parameters.
template <auto& Imports, auto Slot>
struct ImportCall;

template <auto& Imports, typename Table, typename Result, typename... Parameters, Result (*Table::*Slot)(Parameters...)>
struct ImportCall<Imports, Slot> {
    Result operator()(Parameters... arguments) const { return (Imports->*Slot)(arguments...); }
};

/// Hands a fatal error to the engine, which leaves the module by its own way and never comes back here.
template <auto& Imports>
[[noreturn]] void RaiseErrorThrough(const char* text) {
    Imports->RaiseError(text);
    __builtin_trap();
}

/// The engine's character limit for one that a module passes, in which anything below 1 stands for the whole text.
inline int EngineTextLimit(int limit) { return limit > 0 ? limit : kWholeText; }

/// A text that the engine has copied out. It converts to a view, which lasts as long as this does.
struct EngineText {
    char text[kMaxStringChars];

    operator std::string_view() const { return text; }
    bool empty() const { return text[0] == '\0'; }
};

/// Lets the engine fill a text through a call whose last parameters are a buffer and its size.
template <typename Call, typename... Arguments>
EngineText FetchEngineText(Call call, Arguments... arguments) {
    EngineText result;
    result.text[0] = '\0';
    call(arguments..., result.text, static_cast<int>(sizeof result.text));
    return result;
}

/// Reads as much of a file as fits in `out` through a module's own file slots, and terminates it. Gives the length of
/// the whole file, or nothing when it is missing, and `out` is then empty.
template <typename Imports>
std::optional<size_t> ReadTextFileThrough(const Imports& engine, const char* path, std::span<char> out) {
    out[0] = '\0';
    FileHandle file = kNoFile;
    const auto length = static_cast<size_t>(std::max(engine.OpenFile(path, &file, kFileRead), 0));
    if (file == kNoFile) return std::nullopt;
    const size_t kept = std::min(length, out.size() - 1);
    if (kept > 0) engine.ReadFromFile(out.data(), static_cast<int>(kept), file);
    out[kept] = '\0';
    engine.CloseFile(file);
    return length;
}
