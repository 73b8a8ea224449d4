#pragma once

#include <string_view>

bool Com_HasWildcards(std::string_view text);
/// '*' stands for any run of characters and '?' for any one. Ignores case.
bool Com_WildcardMatch(std::string_view pattern, std::string_view text);
/// The same, with ':' and '\\' read as '/'.
bool Com_WildcardMatchPath(std::string_view pattern, std::string_view path);
