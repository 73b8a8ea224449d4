/*
 * Matches texts and paths against patterns with '*' and '?'. Both public matchers share one loop
 * and differ only in the function that folds characters before they are compared.
 */
#include "engine/common/util/wildcard.h"

#include "base/text/text.h"

namespace {

/// Going back only to the latest '*' is enough, and keeps the time linear in each text's length.
bool Match(std::string_view pattern, std::string_view text, char (*fold)(char)) {
    size_t inPattern = 0;
    size_t afterStar = std::string_view::npos;
    size_t takenByStar = 0;
    for (size_t inText = 0; inText < text.size();) {
        const bool more = inPattern < pattern.size();
        if (more && pattern[inPattern] == '*') {
            afterStar = ++inPattern;
            takenByStar = inText;
        } else if (more && (pattern[inPattern] == '?' || fold(pattern[inPattern]) == fold(text[inText]))) {
            ++inPattern;
            ++inText;
        } else if (afterStar != std::string_view::npos) {
            // The latest '*' takes one more character and the rest of the pattern starts over.
            // "*ab" on "aab" fails at the second 'a', lets the star take the first, and then
            // matches.
            inPattern = afterStar;
            inText = ++takenByStar;
        } else {
            return false;
        }
    }
    // Once the text is used up, only stars may be left: "a**" matches "a", but "a?" does not.
    return pattern.find_first_not_of('*', inPattern) == std::string_view::npos;
}

}  // namespace

bool Com_HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool Com_WildcardMatch(std::string_view pattern, std::string_view text) { return Match(pattern, text, B_ToLower); }

bool Com_WildcardMatchPath(std::string_view pattern, std::string_view path) {
    // The fold is applied to pattern and path alike, so either may use any of the separators. A
    // '*' runs across separators too.
    return Match(pattern, path, [](char c) { return c == '\\' || c == ':' ? '/' : B_ToLower(c); });
}
