/*
 * Reads the shared replies, each with keys, a priority and lines, and chooses one to answer a
 * message. Loading builds the reply list and warns about keys that hinder each other.
 * Chat_ChooseReply then runs ReplyFits over the replies that could beat the best one so far, and
 * takes a rested line from one that fits. The variables found by template keys travel with the
 * choice in its ChatMatch, ready for filling in the line. Both files and keys are stored in
 * reverse, which decides ties.
 */
#include "engine/botlib/chat/replies.h"

#include <algorithm>

#include "base/text/text.h"
#include "engine/botlib/chat/matching.h"
#include "engine/botlib/chat/shared_file.h"
#include "engine/botlib/chat/words.h"
#include "engine/botlib/support/variables.h"

namespace {

// Joins the names of one key into a single text, and keeps a bot's name from being found across
// the end of one name and the start of the next.
constexpr char kNameSeparator = '\\';

struct ReplyKey {
    /// Without a prefix one true key is enough. "&" must be true as well, and "!" must be false.
    enum class Prefix { kNone, kRequired, kForbidden };
    enum class Kind { kOwnName, kBotNames, kGender, kTemplate, kText };

    Prefix prefix = Prefix::kNone;
    Kind kind = Kind::kText;
    ChatGender gender = kChatNeuter;
    BotString text;  ///< A word, or the bots' names.
    MatchPieces pieces;
};
using Prefix = ReplyKey::Prefix;
using Kind = ReplyKey::Kind;

struct ReplyChat {
    BotVector<ReplyKey> keys;  ///< In the reverse of file order.
    float priority = 0;
    ChatLines lines;
};

/// In the reverse of file order.
Immortal<BotVector<ReplyChat>> replyChats;

struct GenderWord {
    std::string_view word;
    ChatGender gender;
};
constexpr GenderWord kGenderWords[] = {{"female", kChatFemale}, {"male", kChatMale}, {"it", kChatNeuter}};

// Reads from after the "<". The names "grunt" and "major" are stored as one text, grunt\major.
bool ReadBotNames(SourceRecord& source, BotString& names) {
    do {
        BotString name;
        if (!Source_ExpectText(source, name)) return false;
        if (!names.empty()) names += kNameSeparator;
        names += name;
    } while (Source_CheckString(source, ","));
    return Source_ExpectString(source, ">");
}

bool ReadKey(SourceRecord& source, ReplyKey& key) {
    if (Source_CheckString(source, "&")) {
        key.prefix = Prefix::kRequired;
    } else if (Source_CheckString(source, "!")) {
        key.prefix = Prefix::kForbidden;
    }
    // Sets the kind only when the token is there, so a key that begins with none of these tokens
    // keeps the default, kText.
    const auto beginsWith = [&](std::string_view token, Kind kind) {
        if (!Source_CheckString(source, token)) return false;
        key.kind = kind;
        return true;
    };
    for (const auto& [word, gender] : kGenderWords) {
        if (!beginsWith(word, Kind::kGender)) continue;
        key.gender = gender;
        return true;
    }
    if (beginsWith("name", Kind::kOwnName)) return true;
    if (beginsWith("(", Kind::kTemplate)) return Chat_ReadMatchPieces(source, ")", key.pieces);
    if (beginsWith("<", Kind::kBotNames)) return ReadBotNames(source, key.text);
    return Source_ExpectText(source, key.text);
}

// False for keys that are not templates, as they have no pieces.
bool HasVariable(const ReplyKey& key) {
    return std::any_of(key.pieces.begin(), key.pieces.end(),
                       [](const MatchPiece& piece) { return piece.IsVariable(); });
}

// The pointers lead into the key's own strings, so the key must outlive the result.
BotVector<const char*> AlternativesContaining(const ReplyKey& key, std::string_view part) {
    BotVector<const char*> found;
    for (const MatchPiece& piece : key.pieces) {
        for (const BotString& alternative : piece.alternatives) {
            if (Chat_Contains(alternative, part)) found.push_back(alternative.c_str());
        }
    }
    return found;
}

/// Warns when a text key with a prefix keeps another key from ever choosing the reply.
void WarnOfConflict(const SourceRecord& source, const ReplyKey& key, const ReplyKey& other) {
    const char* const text = key.text.c_str();
    const BotVector<const char*> containing = AlternativesContaining(other, key.text);
    // A template of just the fixed words "good day" can't fit a message that also holds the
    // required word "bot". A variable could take in that word, and an alternative could contain
    // it, so neither case is warned about.
    if (key.prefix == Prefix::kRequired) {
        if (other.kind != Kind::kTemplate || HasVariable(other) || !containing.empty()) return;
        Source_Warning(source, "one of the match templates does not leave space for the key %s with the & prefix",
                       text);
        return;
    }
    // With "you" forbidden, a key "thank you" defeats itself: a message that has the key's text
    // has the forbidden text too.
    if (other.kind == Kind::kText && Chat_Contains(other.text, key.text)) {
        Source_Warning(source, "the key %s with prefix ! is inside the key %s", text, other.text.c_str());
    }
    for (const char* const alternative : containing) {
        Source_Warning(source, "the key %s with prefix ! is inside the match template string %s", text, alternative);
    }
}

void WarnOfDoubtfulKeys(const SourceRecord& source, const BotVector<ReplyKey>& keys) {
    bool anyPlain = false;
    bool plainText = false;
    bool plainVariable = false;
    for (const ReplyKey& key : keys) {
        if (key.prefix == Prefix::kNone) {
            anyPlain = true;
            plainText |= key.kind == Kind::kText;
            plainVariable |= HasVariable(key);
        } else if (key.kind == Kind::kText) {
            // Keys with "!" are left out as the other side, because they never have to hold for
            // the reply to be chosen.
            for (const ReplyKey& other : keys) {
                if (&other != &key && other.prefix != Prefix::kForbidden) WarnOfConflict(source, key, other);
            }
        }
    }
    // ReplyFits needs a key without a prefix that holds, so such a reply can't be chosen.
    if (!anyPlain) Source_Warning(source, "all keys have a & or ! prefix");
    // The text key alone may choose the reply, and then the template has set no variables for the
    // lines to use.
    if (plainText && plainVariable) {
        Source_Warning(
            source, "variables from the match template(s) could be invalid when outputting one of the chat messages");
    }
}

/// Reads from after the "[".
bool ReadReplyChat(SourceRecord& source, ReplyChat& reply) {
    // At least one key is needed, while the comma after a key is optional.
    do {
        if (!ReadKey(source, reply.keys.emplace_back())) return false;
        Source_CheckString(source, ",");
    } while (!Source_CheckString(source, "]"));
    // ReplyFits keeps the variables of the last template that fits. Through the reversal that is
    // the one that stands first in the file.
    std::reverse(reply.keys.begin(), reply.keys.end());
    WarnOfDoubtfulKeys(source, reply.keys);
    return Source_ExpectString(source, "=") && Source_ExpectFloat(source, reply.priority) &&
           Chat_ReadLines(source, reply.lines);
}

bool ReadReplyFile(SourceRecord& source, BotVector<ReplyChat>& replies) {
    for (TokenRecord token; Source_ReadToken(source, token);) {
        if (!token.Is(kPunctOpenBracket)) return Source_Error(source, "expected [, found %s", token.Text());
        if (!ReadReplyChat(source, replies.emplace_back())) return false;
    }
    // Chat_ChooseReply keeps the first of several replies with equal priority, so the one that
    // stands last in the file wins.
    std::reverse(replies.begin(), replies.end());
    return true;
}

// Only a template key changes the match. The two name keys look in opposite places: kOwnName
// searches the message for the bot's name, while kBotNames searches the key's list and ignores the
// message.
bool KeyHolds(const ReplyKey& key, ChatMatch& match, std::string_view botName, ChatGender gender) {
    switch (key.kind) {
        case Kind::kOwnName: return Chat_Contains(match.text, botName);
        case Kind::kBotNames: return Chat_Contains(key.text, botName);
        case Kind::kGender: return key.gender == gender;
        case Kind::kTemplate: return Chat_MatchPieces(key.pieces, match);
        case Kind::kText: break;
    }
    return Chat_ContainsWord(match.text, key.text);
}

// With the keys & "bot", ! "bye" and a plain "hello", the message "hello bot" fits. "hello bot
// bye" fails on the forbidden key, and "bot" alone fails because no plain key holds.
bool ReplyFits(const ReplyChat& reply, ChatMatch& match, std::string_view botName, ChatGender gender) {
    bool found = false;
    for (const ReplyKey& key : reply.keys) {
        // A template that does not fit must not spoil the variables of one that does.
        ChatMatch tried = match;
        const bool holds = KeyHolds(key, tried, botName, gender);
        // One comparison covers both refusals: a key that holds though forbidden, and one that
        // does not hold though required. There is no early success, since a later key may still
        // refuse.
        if (key.prefix == (holds ? Prefix::kForbidden : Prefix::kRequired)) return false;
        if (holds) match = tried;
        found |= holds && key.prefix == Prefix::kNone;
    }
    return found;
}

}  // namespace

void Chat_LoadReplies(const char* fileName) {
    Chat_LoadSharedFile(fileName, replyChats, ReadReplyFile);
    if (BotLib_VarGetValue("bot_developer") != 0) {
        // Shared by all replies, so that a random string missing from several of them is logged
        // once.
        BotVector<BotString> missing;
        for (const ReplyChat& reply : *replyChats) BotCheckChatMessageIntegrety(reply.lines, missing);
    }
    if (replyChats->empty()) BotLib_Message("no rchats\n");
}

void Chat_FreeReplies() { replyChats.Reset(); }

// The result points into replyChats, so it must not be used after the replies are loaded again or
// freed.
std::optional<ChosenReply> Chat_ChooseReply(std::string_view message, std::string_view botName, ChatGender gender) {
    ChatMatch unmatched{};
    B_strncpyz(unmatched.text, message);

    std::optional<ChosenReply> best;
    // Below zero, so that a reply of priority 0 can still be chosen.
    float bestPriority = -1;
    for (ReplyChat& reply : *replyChats) {
        if (reply.priority <= bestPriority) continue;
        // Each reply starts from a match without variables, so one that failed halfway leaves
        // nothing behind.
        ChatMatch match = unmatched;
        if (!ReplyFits(reply, match, botName, gender)) continue;
        // When all lines of a fitting reply rest, the best priority stays as it was, and a reply
        // of lower priority can still win.
        if (ChatLine* const line = Chat_PickRestedLine(reply.lines)) {
            best = {&reply.lines, line, match};
            bestPriority = reply.priority;
        }
    }
    return best;
}
