/*
 * Turns raw player names into ones fit to show, and compares names as a reader would see them.
 * Tidying feeds the name piece by piece into a builder that holds back room for a closing white
 * code, then copies the result out. Comparison works on its own reduced form, without colour and
 * in upper case, so neither a new colour nor a change of case makes a name distinct.
 */
#include "game/server/clients/player_name.h"

#include "base/text/color_codes.h"
#include "base/text/text.h"
#include "game/server/level/level.h"

namespace {

constexpr int kMaxSpacesInRow = 3;
constexpr int kColorBits = 0x7;
constexpr std::string_view kWhiteCode = "^7";
constexpr std::string_view kForbiddenCharacters = "\"'&<>";

bool IsControl(char c) { return B_IsControl(static_cast<unsigned char>(c)); }

/// A name that is being tidied. It always has room left to return to white.
class NameBuilder {
public:
    /// These two give false when the name is full.
    bool AddColor(char code) {
        // The low three bits pick the colour, so characters other than digits work too: 'a' is
        // 0x61 and gives 1, just like '1'.
        const int color = code & kColorBits;
        // A dropped code still gives true, since false would end the whole name.
        if (IsControl(code) || color == kTextBlack) return true;
        const char pair[] = {kColorEscape, code};
        return Append({pair, sizeof pair}, color != kTextWhite);
    }

    bool AddCharacter(char c) {
        if (IsControl(c) || kForbiddenCharacters.find(c) != std::string_view::npos) return true;
        // Colour codes leave the count of spaces alone, so they can't be used to string more than
        // three together.
        if (c == ' ' && (length_ == 0 || spaces_ == kMaxSpacesInRow)) return true;
        if (!Append({&c, 1}, colored_)) return false;
        spaces_ = c == ' ' ? spaces_ + 1 : 0;
        visible_ = true;
        return true;
    }

    std::string_view Finish() {
        if (!visible_) return kUnnamedPlayer;
        // This can't fail: while the name is coloured, Append has kept these two bytes free.
        if (colored_) Append(kWhiteCode, false);
        return {text_, length_};
    }

private:
    bool Append(std::string_view piece, bool coloredAfter) {
        // A coloured piece "^1" needs its own 2 bytes, 2 more for the closing white, and one that
        // stays free.
        if (length_ + piece.size() + (coloredAfter ? kWhiteCode.size() : 0) >= sizeof text_) return false;
        length_ += piece.copy(text_ + length_, piece.size());
        colored_ = coloredAfter;
        return true;
    }

    char text_[kMaxStringChars];
    size_t length_ = 0;
    int spaces_ = 0;
    bool colored_ = false;
    bool visible_ = false;
};

std::string_view Normalized(std::string_view name, std::span<char, kMaxPlayerName> out) {
    // The result is never longer than the input, so this cut is what keeps the writes inside
    // `out`.
    name = name.substr(0, kMaxPlayerName - 1);
    size_t length = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // Here a code is a caret and a digit from 0 to 7; "^1Bob" becomes "BOB", while the caret
        // of "^x" stays.
        if (name[i] == kColorEscape && i + 1 < name.size() && name[i + 1] >= '0' && name[i + 1] <= '7') {
            ++i;
        } else if (static_cast<unsigned char>(name[i]) >= ' ') {
            out[length++] = B_ToUpper(name[i]);
        }
    }
    return {out.data(), length};
}

}  // namespace

void G_TidyName(std::string_view name, std::span<char> out) {
    NameBuilder builder;
    bool room = true;
    // Stops at the first piece that doesn't fit, so no later, shorter piece can slip in behind a
    // gap.
    for (size_t i = 0; room && i < name.size(); ++i) {
        if (name[i] != kColorEscape) {
            room = builder.AddCharacter(name[i]);
        } else if (++i < name.size()) {
            room = builder.AddColor(name[i]);
        }
    }
    B_strncpyz(out, builder.Finish());
}

bool G_SameNameIgnoringColour(std::string_view a, std::string_view b) {
    char first[kMaxPlayerName];
    char second[kMaxPlayerName];
    return Normalized(a, first) == Normalized(b, second);
}

bool G_NameInUse(int clientNum, std::string_view name) {
    for (const GameClient& other : G_ConnectedClients()) {
        // The client's own slot is passed over, or it would clash with the name it already has.
        if (other.Number() != clientNum && G_SameNameIgnoringColour(other.playerName, name)) return true;
    }
    return false;
}

PlainName::PlainName(std::string_view name) {
    B_strncpyz(text, name);
    B_StripColors(text);
}
