/*
 * Parses the lines that bots say into strings with embedded escapes, and later fills those escapes
 * in. ReadMessage turns script tokens into text and escapes, and TakeComponent takes such a string
 * apart again, both for the expansion and for the integrity check. Chat_ConstructMessage runs one
 * Expander per round until a round brings in no random string, because such strings may hold
 * escapes themselves. They come from the shared randomLists, which must therefore be loaded before
 * lines are checked or expanded.
 */
#include "engine/botlib/chat/messages.h"

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "engine/botlib/chat/matching.h"
#include "engine/botlib/chat/shared_file.h"
#include "engine/botlib/chat/synonyms.h"
#include "engine/botlib/support/helpers.h"
#include "engine/botlib/support/log.h"
#include "engine/botlib/world/world.h"

namespace {

// An escape is this byte, a letter for its kind, a number or a name, and this byte again.
constexpr char kEscape = '\1';
constexpr char kVariableEscape = 'v';
constexpr char kRandomEscape = 'r';

// A random string that leads back to itself would never run out of escapes, so the rounds are
// limited. Random strings can nest nine deep, because the round that ends the work must be one
// without any.
constexpr int kMaxExpansions = 10;

struct RandomList {
    BotString name;
    ChatLines strings;
};

// FindRandomList hands out pointers into these lists, which last until the next load or free.
Immortal<BotVector<RandomList>> randomLists;

// Variable 3 becomes the escape byte, "v3" and the escape byte again, which is the form that
// TakeComponent takes apart.
void AppendEscape(BotString& message, char kind, std::string_view argument) {
    message += {kEscape, kind};
    message += argument;
    message += kEscape;
}

// Joins components separated by commas, up to the ";". A string "hi ", the number 0 and the name
// smile give the text "hi " followed by the escapes v0 and rsmile.
bool ReadMessage(SourceRecord& source, BotString& message) {
    for (TokenRecord token; Source_ExpectAny(source, token);) {
        if (token.kind == kScriptString) {
            message += Lex_StripDoubleQuotes(token.text);
        } else if (token.IsInteger()) {
            AppendEscape(message, kVariableEscape, B_FormatTemp("%d", token.intValue));
        } else if (token.kind == kScriptName) {
            AppendEscape(message, kRandomEscape, token.text);
        } else {
            return Source_Error(source, "unknown message component %s", token.Text());
        }
        // The longest text allowed is one less than the size, the same limit that Expander::Append
        // keeps.
        if (message.size() >= kChatMessageSize) return Source_Error(source, "chat message too long");
        if (Source_CheckString(source, ";")) return true;
        if (!Source_ExpectString(source, ",")) break;
    }
    return false;
}

bool ReadRandomFile(SourceRecord& source, BotVector<RandomList>& lists) {
    for (TokenRecord name; Source_ReadToken(source, name);) {
        if (name.kind != kScriptName) return Source_Error(source, "unknown random %s", name.Text());
        RandomList& list = lists.emplace_back(RandomList{name.text});
        if (!Source_ExpectString(source, "=") || !Chat_ReadLines(source, list.strings)) return false;
    }
    return true;
}

/// The first list of that name that has any strings.
const ChatLines* FindRandomList(std::string_view name) {
    for (const RandomList& list : *randomLists) {
        if (list.name == name && !list.strings.empty()) return &list.strings;
    }
    return nullptr;
}

/// A run of plain text, or one escape.
struct Component {
    enum class Kind { kText, kVariable, kRandom, kBrokenEscape };
    Kind kind;
    std::string_view text;
};

/// Takes the first component off a message that is not empty.
Component TakeComponent(std::string_view& rest) {
    // When no escape byte is left, find gives npos and substr takes all the rest.
    const auto takeUpToEscape = [&rest] {
        const std::string_view taken = rest.substr(0, rest.find(kEscape));
        rest.remove_prefix(taken.size());
        return taken;
    };
    if (rest[0] != kEscape) return {Component::Kind::kText, takeUpToEscape()};

    rest.remove_prefix(1);
    const bool variable = rest.starts_with(kVariableEscape);
    // Just the escape byte has been taken here, so the text after it comes as the next component.
    if (!variable && !rest.starts_with(kRandomEscape)) return {Component::Kind::kBrokenEscape};
    // The taken text begins with the kind letter, so substr(1) is in range. An escape v3 followed
    // by " hi" gives the argument "3" and leaves " hi".
    const std::string_view argument = takeUpToEscape().substr(1);
    // An escape that is not closed runs to the end of the message, and then there is no byte to
    // remove.
    if (!rest.empty()) rest.remove_prefix(1);
    return {variable ? Component::Kind::kVariable : Component::Kind::kRandom, argument};
}

/// One round of filling in. What a random string brings may hold escapes of its own.
class Expander {
public:
    // Message and filling are kept by reference, so both must stay unchanged while the expansion
    // runs.
    Expander(const BotString& message, const ChatFilling& filling) : message_(message), filling_(filling) {}

    // False means that the message can't be used: a variable is out of range, a random string is
    // unknown, or the text of either does not fit. A message cut short in its plain text still
    // counts as success.
    bool BotExpandChatMessage() {
        for (std::string_view rest = message_; !rest.empty() && !cut_;) {
            if (!Add(TakeComponent(rest))) return false;
        }
        // Synonyms are drawn over the whole output of each round, so words from variables and
        // random strings are varied too.
        Chat_UseWeightedSynonyms(output_, filling_.messageContext);
        return true;
    }

    bool UsedRandomString() const { return usedRandomString_; }
    BotString TakeOutput() { return std::move(output_); }

private:
    static constexpr char kName[] = "BotExpandChatMessage";

    bool Add(const Component& component) {
        switch (component.kind) {
            case Component::Kind::kVariable: return AddVariable(B_TextToInt(component.text));
            case Component::Kind::kRandom: return AddRandomString(component.text);
            case Component::Kind::kText: cut_ = !Append(component.text); break;
            case Component::Kind::kBrokenEscape:
                BotLib_Fatal("%s(): message \"%s\" invalid escape char\n", kName, message_.c_str());
                break;
        }
        return true;
    }

    /// False when only a part fits.
    bool Append(std::string_view text) {
        // Append never lets the output grow past kChatMessageSize - 1, so this subtraction can't
        // wrap around.
        const size_t room = kChatMessageSize - 1 - output_.size();
        output_ += text.substr(0, room);
        if (text.size() > room) BotLib_Error("%s(): message \"%s\" too long\n", kName, message_.c_str());
        return text.size() <= room;
    }

    bool AddVariable(int variable) {
        if (!B_InRange(variable, kChatVariableCount)) {
            BotLib_Error("%s(): message \"%s\" variable %d out of range\n", kName, message_.c_str(), variable);
            return false;
        }
        // The synonyms edit a copy, so the match keeps its own words for the next use of the
        // variable.
        BotString text(Chat_VariableText(filling_.match, variable));
        (filling_.isReply ? Chat_UseReplySynonyms : Chat_UseFirstSynonyms)(text, filling_.variableContext);
        return Append(text);
    }

    bool AddRandomString(std::string_view name) {
        const ChatLines* const strings = FindRandomList(name);
        if (!strings) {
            BotLib_Error("%s(): unknown random string \"%.*s\"\n", kName, ZARN_VIEW_ARGS(name));
            return false;
        }
        // The string may hold escapes that this round does not look at, so Chat_ConstructMessage
        // must run another one.
        usedRandomString_ = true;
        return Append((*strings)[BotLib_RandomIndex(strings->size())].text);
    }

    const BotString& message_;
    const ChatFilling& filling_;
    BotString output_;
    bool usedRandomString_ = false;
    bool cut_ = false;
};

}  // namespace

bool Chat_ReadLines(SourceRecord& source, ChatLines& lines) {
    if (!Source_ExpectString(source, "{")) return false;
    while (!Source_CheckString(source, "}")) {
        if (!ReadMessage(source, lines.emplace_back().text)) return false;
    }
    // Reversed only after the whole block was read. After an error the lines are left partly read,
    // and the caller has to drop them.
    std::reverse(lines.begin(), lines.end());
    return true;
}

// Picks evenly among the rested lines but does not make the picked one rest; that is left to the
// caller, through the pointer.
ChatLine* Chat_PickRestedLine(ChatLines& lines) {
    const auto rested = [](const ChatLine& line) { return line.restsUntil <= AAS_ClockSeconds(); };
    const auto count = static_cast<size_t>(std::count_if(lines.begin(), lines.end(), rested));
    size_t toSkip = count ? BotLib_RandomIndex(count) : 0;
    for (ChatLine& line : lines) {
        if (rested(line) && toSkip-- == 0) return &line;
    }
    return nullptr;
}

void Chat_LoadRandomStrings(const char* fileName) { Chat_LoadSharedFile(fileName, randomLists, ReadRandomFile); }
void Chat_FreeRandomStrings() { randomLists.Reset(); }

// A line that is just the random string greet may become "hello " and a variable in the first
// round, and "hello Bob" in the second. That one used no random string, so its output is final.
BotString Chat_ConstructMessage(const ChatLine& line, const ChatFilling& filling) {
    BotString message = line.text;
    for (int round = 0; round < kMaxExpansions; ++round) {
        Expander expander(message, filling);
        if (!expander.BotExpandChatMessage()) return {};
        // The expander refers to the message that is overwritten here, so from now on it may only
        // be asked for its flag.
        message = expander.TakeOutput();
        if (!expander.UsedRandomString()) return message;
    }
    BotLib_Warning("too many expansions in chat message\n");
    BotLib_Warning("%s\n", message.c_str());
    return message;
}

void BotCheckChatMessageIntegrety(const ChatLines& lines, BotVector<BotString>& missing) {
    for (const ChatLine& line : lines) {
        for (std::string_view rest = line.text; !rest.empty();) {
            const auto [kind, name] = TakeComponent(rest);
            if (kind == Component::Kind::kBrokenEscape) {
                BotLib_Fatal("BotCheckChatMessageIntegrety: message \"%s\" invalid escape char\n", line.text.c_str());
            }
            // Variables are passed over here; their range is checked when the line is expanded.
            if (kind != Component::Kind::kRandom || FindRandomList(name)) continue;
            if (std::find(missing.begin(), missing.end(), name) != missing.end()) continue;
            // The name is a view into the line without a terminator, so the log gets the stored
            // copy.
            const char* const text = missing.emplace_back(name).c_str();
            BotLib_LogWrite("%s = {\"%s\"} //MISSING RANDOM\r\n", text, text);
        }
    }
}
