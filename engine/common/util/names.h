#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/text.h"

/// Orders names without regard to case.
struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return B_CompareNoCase(a, b) < 0; }
};

/// Sorts without regard to case; of names that differ only in case, the earlier stays first.
inline void Com_SortStringList(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(), NoCaseLess());
}

/// Sorts, and keeps only the first spelling of each name.
inline void Com_SortUnique(std::vector<std::string>& names) {
    Com_SortStringList(names);
    names.erase(std::unique(names.begin(), names.end(), B_SameTextNoCase), names.end());
}

/// Takes the first word off a list of words between blanks; empty when there is none left.
inline std::string_view Com_TakeWord(std::string_view& list) {
    list.remove_prefix(std::min(list.find_first_not_of(' '), list.size()));
    const std::string_view word = list.substr(0, list.find(' '));
    list.remove_prefix(word.size());
    return word;
}

inline void Com_AppendWord(std::string& list, std::string_view word) {
    if (!list.empty()) list += ' ';
    list += word;
}
