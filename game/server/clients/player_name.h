#pragma once

#include <cstddef>
#include <span>
#include <string_view>

/// The size of a player's name, with its terminator.
constexpr size_t kMaxPlayerName = 40;
/// Stands in for a name with nothing visible in it.
constexpr char kUnnamedPlayer[] = "UnnamedPlayer";

/// Copies a name without what could hide it, break a command or pass for markup, and ends it in white.
void G_TidyName(std::string_view name, std::span<char> out);
bool G_SameNameIgnoringColour(std::string_view a, std::string_view b);
/// Whether another client in the world has the name.
bool G_NameInUse(int clientNum, std::string_view name);

/// A name without its colour codes.
struct PlainName {
    explicit PlainName(std::string_view name);

    char text[kMaxPlayerName];
};
