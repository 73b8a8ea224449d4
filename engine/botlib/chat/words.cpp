/*
 * Finds, tests and replaces words in chat text. Chat_IsWordAt is the base of the whole-word
 * functions: Chat_ContainsWord tries it at successive positions, and Chat_ReplaceWords uses it to
 * decide what Chat_ReplaceWithin may swap. The plain searches ignore word borders, so they also
 * find "bob" inside "bobby". Nothing here keeps state between calls.
 */
#include "engine/botlib/chat/words.h"

#include "base/text/text.h"

namespace {

constexpr bool EndsWord(char c) { return c == ' ' || c == '!' || c == ',' || c == '.'; }

constexpr bool CarriesMeaning(char c) {
    // Signs in this list survive the collapsing of spaces. "!" is not among them, so "hi! bob!"
    // becomes "hi bob", although "!" does end a word for the searches.
    constexpr std::string_view kKeptSigns = "()'/,.[]-_+=?:";
    return B_IsLetter(c) || B_IsDigit(c) || kKeptSigns.find(c) != kKeptSigns.npos;
}

/// Whether the stretch lies within an occurrence of the phrase.
bool LiesInside(std::string_view text, size_t position, size_t length, std::string_view phrase) {
    // Tries each start up to the position, since the phrase may begin earlier. With the text "red
    // flag", the word "flag" at 4 and the phrase "red flag", start 0 covers 0 to 8 and matches.
    for (size_t start = 0; start <= position; ++start) {
        if (start + phrase.size() >= position + length && Chat_IsWordAt(text, start, phrase)) return true;
    }
    return false;
}

}  // namespace

int BotChat_FindSubstring(const char* text, const char* part, int caseSensitive) {
    if (!text || !part) return -1;
    const size_t position = caseSensitive ? std::string_view(text).find(part) : B_FindNoCase(text, part);
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

void BotChat_CollapseSpaces(char* text) {
    char* out = text;
    bool afterGap = false;
    for (const char* in = text; *in; ++in) {
        const bool inGap = !CarriesMeaning(*in);
        if (!inGap) {
            // A gap is written only once a kept character follows it, which drops gaps at both
            // ends. The edit can work in place because the space takes the room of at least one
            // skipped character, so writing does not overtake reading.
            if (afterGap && out != text) *out++ = ' ';
            *out++ = *in;
        }
        afterGap = inGap;
    }
    *out = '\0';
}

bool Chat_Contains(std::string_view text, std::string_view part) { return B_FindNoCase(text, part) != text.npos; }

bool Chat_IsWordAt(std::string_view text, size_t position, std::string_view word) {
    // The position may be at most the text's size, as substr throws beyond that.
    if (position > 0 && !EndsWord(text[position - 1])) return false;
    const std::string_view rest = text.substr(position);
    return B_HasPrefix(rest, word) && (rest.size() == word.size() || EndsWord(rest[word.size()]));
}

bool Chat_ContainsWord(std::string_view text, std::string_view word) {
    // Written as a sum because sizes are unsigned: text.size() - word.size() would wrap for a word
    // longer than the text.
    for (size_t position = 0; position + word.size() <= text.size(); ++position) {
        if (Chat_IsWordAt(text, position, word)) return true;
    }
    return false;
}

bool Chat_ReplaceWithin(BotString& text, size_t size, size_t position, size_t length, std::string_view replacement) {
    // Equality is refused too, which leaves room for the terminating null. With size 8, putting
    // "robert" for "bob" in "hi bob" gives 6 - 3 + 6 = 9, so the text stays.
    if (text.size() - length + replacement.size() >= size) return false;
    text.replace(position, length, replacement);
    return true;
}

void Chat_ReplaceWords(BotString& text, size_t size, std::string_view word, std::string_view replacement) {
    for (size_t position = 0; position + word.size() <= text.size();) {
        const bool replaced = Chat_IsWordAt(text, position, word) &&
                              !LiesInside(text, position, word.size(), replacement) &&
                              Chat_ReplaceWithin(text, size, position, word.size(), replacement);
        // Steps over the inserted text so that it is not searched again. An empty replacement
        // advances by 0, but the text has then shrunk by the word, so the loop still ends.
        position += replaced ? replacement.size() : 1;
    }
}
