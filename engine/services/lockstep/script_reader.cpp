/*
 * Turns the text of a scenario into a LockstepScript, one line at a time. Lockstep_ReadScript
 * takes lines off `reader.text`; the first that is neither blank nor a comment must be the version
 * header, and after it the first token picks a reading function from a table. The helpers consume
 * `reader.rest`, so the order of the calls is the order of the tokens on the line. A fault is
 * stored in `reader.error` and travels up as false, which stops the reading. Events refer to
 * clients by index, so a client must be declared before a line names it.
 */
#include "engine/services/lockstep/script_reader.h"

#include <algorithm>

#include "abi/game/limits.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"

namespace {

constexpr int kScriptVersion = 1;
// Measured after the line feed and one carriage return before it are gone.
constexpr unsigned kMaxLineLength = 4095;
constexpr unsigned kMaxIdentifierLength = 31;
constexpr unsigned kMaxAddressLength = 63;
constexpr int kMaxCommandLength = 1022;
constexpr int kMaxPing = 999;
/// What the "ip" and "tld" pairs may take of a userinfo.
constexpr size_t kEngineKeysRoom = 76;
// The tab is the one control character that CheckLine lets through, so these two are enough to
// separate tokens.
constexpr std::string_view kBlanks = " \t";
/// From the block of addresses that is set aside for documentation.
constexpr const char* kDefaultAddressFormat = "192.0.2.%zu";

using Reader = LockstepScriptReader;

// Pairs are collected before they are applied, because the default name depends on whether one of
// them is `name`.
struct UserinfoPair {
    std::string key;
    std::string value;
};

// When only blanks are left the search gives npos, which the minimum turns into the full length,
// so the text becomes empty.
void SkipBlanks(std::string_view& text) { text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size())); }

// Leaves `reader.rest` as it is, so a caller can test for leftover text without consuming it.
std::string_view Lockstep_RestOfLine(const Reader& reader) { return B_Trim(reader.rest); }

/// False at the end of the line, and after a fault.
bool Lockstep_NextToken(Reader& reader, std::string& token) {
    // A reference, so that what is consumed here is gone for the next call. For `a "b c" d` three
    // calls give `a`, `b c` and `d`.
    std::string_view& rest = reader.rest;
    SkipBlanks(rest);
    if (rest.empty()) return false;

    if (!rest.starts_with('"')) {
        token = rest.substr(0, rest.find_first_of(kBlanks));
        rest.remove_prefix(token.size());
        // A bare token may not hold a quote anywhere: `na"me` is a fault, not two tokens.
        return token.find('"') == std::string::npos || Lockstep_ScriptError(reader, "unexpected quote inside a token");
    }
    rest.remove_prefix(1);
    // There is no escape for a quote, so the token ends at the next one. An empty pair of quotes
    // gives an empty token and true, which differs from the end of the line.
    if (rest.find('"') == std::string_view::npos) return Lockstep_ScriptError(reader, "unterminated quoted token");
    token = B_TakeUntil(rest, '"');
    return rest.empty() || B_IsSpace(rest.front()) ||
           Lockstep_ScriptError(reader, "a quoted token must be followed by whitespace");
}

bool IsWord(std::string_view text, size_t maxLength, std::string_view punctuation) {
    const auto allowed = [&](char c) {
        return B_IsLetter(c) || B_IsDigit(c) || punctuation.find(c) != punctuation.npos;
    };
    return !text.empty() && text.size() <= maxLength && std::ranges::all_of(text, allowed);
}

// On a fault `frame` becomes 0, which is also a valid frame, so only the result tells the two
// apart.
bool Lockstep_ParseFrameNumber(Reader& reader, const std::string& token, int& frame) {
    const std::optional<int> number = Lockstep_ParseRangedInteger(token, 0, kMaxLockstepFrame);
    frame = number.value_or(0);
    return number ||
           Lockstep_ScriptError(reader, "frame '%s' must be an integer from 0 to %d", token.c_str(), kMaxLockstepFrame);
}

// The identifier must match exactly, including case. When nothing matches, `index` is one past the
// last client and must not be used.
bool Lockstep_FindClient(Reader& reader, const LockstepScript& script, const std::string& identifier, int& index) {
    const auto found = std::ranges::find(script.clients, identifier, &ScriptClient::identifier);
    index = static_cast<int>(found - script.clients.begin());
    return found != script.clients.end() ||
           Lockstep_ScriptError(reader, "unknown client '%s' (declare it with 'client' first)", identifier.c_str());
}

// The length must stay below kMaxInfoString, which leaves a place for the terminator.
bool IsUserinfoText(std::string_view text) {
    return !text.empty() && text.size() < kMaxInfoString && Info_IsValidToken(text) &&
           std::ranges::all_of(text, B_IsPrintable);
}

/// `advice` ends the complaint about a key that the engine sets.
bool CheckUserinfoPair(Reader& reader, const std::string& key, const std::string& value, const char* advice) {
    if (!IsUserinfoText(key) || !IsUserinfoText(value)) {
        return Lockstep_ScriptError(reader, "userinfo '%s' '%s' is empty or contains \\ \" ; or control characters",
                                    key.c_str(), value.c_str());
    }
    // Case does not matter here, so `IP` is refused as well as `ip`.
    if (B_SameTextNoCase(key, "ip") || B_SameTextNoCase(key, "tld")) {
        return Lockstep_ScriptError(reader, "userinfo key '%s' is owned by the engine%s", key.c_str(), advice);
    }
    return true;
}

// The loop ends both at the end of the line and on a faulty token; the test of `reader.error` at
// the bottom tells these apart.
bool ReadUserinfoPairs(Reader& reader, std::vector<UserinfoPair>& pairs) {
    for (std::string key, value; Lockstep_NextToken(reader, key);) {
        // If the value itself was faulty, its own message stays: `client a name "bob` reports the
        // unterminated quote, not a missing value.
        if (!Lockstep_NextToken(reader, value))
            return Lockstep_ScriptError(reader, "userinfo key '%s' has no value", key.c_str());
        if (!CheckUserinfoPair(reader, key, value, "; use 'address'")) return false;
        // Keys that differ only in case count as the same, so `team a TEAM b` is a fault.
        if (std::ranges::any_of(pairs, [&](const UserinfoPair& pair) { return B_SameTextNoCase(pair.key, key); })) {
            return Lockstep_ScriptError(reader, "userinfo key '%s' is given twice", key.c_str());
        }
        pairs.push_back({key, value});
    }
    return reader.error.empty();
}

/// Builds the client's userinfo, in which the name is the identifier unless a pair gives another.
bool Lockstep_CheckClientUserinfo(Reader& reader, std::span<const UserinfoPair> pairs, ScriptClient& client) {
    const char* const id = client.identifier.c_str();
    char info[kMaxInfoString] = "";
    if (std::ranges::find(pairs, "name", &UserinfoPair::key) == pairs.end()) Info_SetValueForKey(info, "name", id);
    for (const auto& [key, value] : pairs) {
        if (!Info_SetValueForKey(info, key, value)) {
            return Lockstep_ScriptError(reader, "client '%s': userinfo key '%s' does not fit", id, key.c_str());
        }
    }
    client.userinfo = info;
    // The engine's two keys are not in the string yet, so their room is reserved here. A userinfo
    // of 100 characters passes only if 176 is below kMaxInfoString.
    return client.userinfo.size() + kEngineKeysRoom < kMaxInfoString ||
           Lockstep_ScriptError(reader, "client '%s': userinfo leaves no room for the engine's ip and tld keys", id);
}

bool ReadClient(Reader& reader, LockstepScript& script, const char*) {
    // Only `at` and timeline lines close the declarations; `ping` and `address` lines fill neither
    // list and may stand between `client` lines.
    if (!script.timeline.empty() || !script.inputs.empty()) {
        return Lockstep_ScriptError(reader, "declare every client before the timeline");
    }
    ScriptClient client;
    if (!Lockstep_NextToken(reader, client.identifier)) {
        return Lockstep_ScriptError(reader, "usage: client <id> [<userinfo key> <value>]...");
    }
    const char* const id = client.identifier.c_str();
    if (!IsWord(id, kMaxIdentifierLength, "_-")) {
        return Lockstep_ScriptError(reader, "client id '%s' must be 1-%u characters of [A-Za-z0-9_-]", id,
                                    kMaxIdentifierLength);
    }
    // Events and properties find a client by its identifier, so a second one of the same name
    // could never be reached.
    if (std::ranges::count(script.clients, client.identifier, &ScriptClient::identifier) > 0) {
        return Lockstep_ScriptError(reader, "client '%s' is declared twice", id);
    }
    // Tested before the client is added, so the list ends at kMaxClients at most.
    if (script.clients.size() >= kMaxClients) return Lockstep_ScriptError(reader, "more than %d clients", kMaxClients);

    std::vector<UserinfoPair> pairs;
    if (!ReadUserinfoPairs(reader, pairs) || !Lockstep_CheckClientUserinfo(reader, pairs, client)) return false;
    client.address = B_FormatTemp(kDefaultAddressFormat, script.clients.size() + 1);
    script.clients.push_back(std::move(client));
    return true;
}

/// Reads the "<client> <value>" of a directive that sets a property.
bool ReadProperty(Reader& reader, const LockstepScript& script, const char* directive, int& client,
                  std::string& value) {
    std::string identifier;
    // Either token may be missing or faulty; for a faulty one the earlier, more exact message is
    // kept.
    if (!Lockstep_NextToken(reader, identifier) || !Lockstep_NextToken(reader, value)) {
        return Lockstep_ScriptError(reader, "usage: %s <client> <value>", directive);
    }
    if (!Lockstep_RestOfLine(reader).empty()) return Lockstep_ScriptError(reader, "unexpected text after the value");
    return Lockstep_FindClient(reader, script, identifier, client);
}

bool ReadPing(Reader& reader, LockstepScript& script, const char* directive) {
    int client = 0;
    std::string value;
    if (!ReadProperty(reader, script, directive, client, value)) return false;
    const std::optional<int> ping = Lockstep_ParseRangedInteger(value, 0, kMaxPing);
    if (!ping)
        return Lockstep_ScriptError(reader, "ping '%s' must be an integer from 0 to %d", value.c_str(), kMaxPing);
    // ReadProperty has succeeded, so the index is that of a declared client. A repeated `ping`
    // line for the same client overwrites the value.
    script.clients[client].ping = *ping;
    return true;
}

bool ReadAddress(Reader& reader, LockstepScript& script, const char* directive) {
    int client = 0;
    std::string value;
    if (!ReadProperty(reader, script, directive, client, value)) return false;
    if (!IsWord(value, kMaxAddressLength, ".:[]_-")) {
        return Lockstep_ScriptError(reader, "address '%s' must be 1-%u characters of [A-Za-z0-9.:[]_-]", value.c_str(),
                                    kMaxAddressLength);
    }
    script.clients[client].address = value;
    return true;
}

bool ReadInput(Reader& reader, LockstepScript& script, const char*) {
    std::string frame, identifier;
    if (!Lockstep_NextToken(reader, frame) || !Lockstep_NextToken(reader, identifier)) {
        return Lockstep_ScriptError(reader, "usage: at <frame> <client> <field>=<value>...");
    }
    // The members not named here keep their defaults, so the mask starts at 0 and the frame and
    // client are filled in below.
    InputEvent event{.line = reader.line};
    if (!Lockstep_ParseFrameNumber(reader, frame, event.frame)) return false;
    if (!Lockstep_FindClient(reader, script, identifier, event.client)) return false;
    for (std::string assignment; Lockstep_NextToken(reader, assignment);) {
        if (!Lockstep_ParseInputField(reader, assignment, event)) return false;
    }
    // A mask of 0 means that no field was given, and such an event would change nothing.
    if (event.mask == 0) return Lockstep_ScriptError(reader, "'at' needs at least one <field>=<value>");
    script.inputs.push_back(event);
    // A faulty token also ends the loop above, so the event may already be stored when the fault
    // is returned here. The caller then gives up the whole script.
    return reader.error.empty();
}

bool ReadUserinfoChange(Reader& reader, TimelineEvent& event) {
    // The key goes into `text` and the new value into `value`. A value written as an empty pair of
    // quotes is read as a token but refused by CheckUserinfoPair.
    if (!Lockstep_NextToken(reader, event.text) || !Lockstep_NextToken(reader, event.value)) {
        return Lockstep_ScriptError(reader, "usage: userinfo <frame> <client> <key> <value>");
    }
    if (!Lockstep_RestOfLine(reader).empty())
        return Lockstep_ScriptError(reader, "unexpected text after the userinfo value");
    return CheckUserinfoPair(reader, event.text, event.value, "");
}

bool ReadCommand(Reader& reader, const char* directive, TimelineEvent& event) {
    // Takes the text as it stands instead of token by token, so quotes and inner blanks stay in
    // the command: `cmd 10 say "a  b"` keeps both spaces.
    event.text = Lockstep_RestOfLine(reader);
    if (event.text.empty()) return Lockstep_ScriptError(reader, "%s needs a command", directive);
    if (event.text.size() > kMaxCommandLength) {
        return Lockstep_ScriptError(reader, "command is longer than %d characters", kMaxCommandLength);
    }
    return event.text.find(';') == std::string::npos ||
           Lockstep_ScriptError(reader, "one command per line: ';' is not allowed");
}

// One function for the three timeline directives. The kind is a template argument so that each
// instance fits the plain function pointer in the table.
template <TimelineEvent::Kind kind>
bool ReadTimelineEvent(Reader& reader, LockstepScript& script, const char* directive) {
    TimelineEvent event{.line = reader.line, .kind = kind};
    std::string token;
    if (!Lockstep_NextToken(reader, token)) return Lockstep_ScriptError(reader, "usage: %s <frame> ...", directive);
    if (!Lockstep_ParseFrameNumber(reader, token, event.frame)) return false;
    // A console command belongs to no client: its event keeps kNoClient, and what follows the
    // frame is already the command.
    if (kind != TimelineEvent::Kind::kConsoleCommand) {
        if (!Lockstep_NextToken(reader, token))
            return Lockstep_ScriptError(reader, "usage: %s <frame> <client> ...", directive);
        if (!Lockstep_FindClient(reader, script, token, event.client)) return false;
    }
    const bool ok = kind == TimelineEvent::Kind::kUserinfo ? ReadUserinfoChange(reader, event)
                                                           : ReadCommand(reader, directive, event);
    if (ok) script.timeline.push_back(std::move(event));
    return ok;
}

// The name is handed back to the function, so that one that serves several directives can name the
// right one in its messages.
struct Directive {
    const char* name;
    bool (*read)(Reader& reader, LockstepScript& script, const char* name);
};

// Names are compared exactly, so `Client` is an unknown directive.
constexpr Directive kDirectives[] = {
    {"client", ReadClient},
    {"ping", ReadPing},
    {"address", ReadAddress},
    {"at", ReadInput},
    {"cmd", ReadTimelineEvent<TimelineEvent::Kind::kConsoleCommand>},
    {"clientcmd", ReadTimelineEvent<TimelineEvent::Kind::kClientCommand>},
    {"userinfo", ReadTimelineEvent<TimelineEvent::Kind::kUserinfo>},
};

// `directive` is the first token of the line, already taken by ReadLine.
bool ReadHeader(Reader& reader, std::string_view directive) {
    std::string version;
    if (directive != "zarn-lockstep" || !Lockstep_NextToken(reader, version)) {
        return Lockstep_ScriptError(reader, "the first directive must be 'zarn-lockstep %d'", kScriptVersion);
    }
    // Text that is no number gives an empty optional, which is unequal to any version and so ends
    // in the same message.
    if (B_ParseSignedDecimal(version) != kScriptVersion) {
        return Lockstep_ScriptError(reader, "unsupported script version '%s' (this engine reads version %d)",
                                    version.c_str(), kScriptVersion);
    }
    // From here on lines go to the table. A second header line is not in it and is reported as an
    // unknown directive.
    reader.headerSeen = true;
    return Lockstep_RestOfLine(reader).empty() || Lockstep_ScriptError(reader, "unexpected text after the version");
}

// Runs before comments are skipped, so the limits hold for comment lines too.
bool CheckLine(Reader& reader, std::string_view line) {
    if (line.size() > kMaxLineLength)
        return Lockstep_ScriptError(reader, "line is longer than %u characters", kMaxLineLength);
    const auto control = std::ranges::find_if(line, [](char c) { return B_IsControl(c) && c != '\t'; });
    return control == line.end() || Lockstep_ScriptError(reader, "control character 0x%02x", *control);
}

bool ReadLine(Reader& reader, LockstepScript& script) {
    // Counted before anything can fail, so the first line is 1 in messages, and blank and comment
    // lines count as well.
    ++reader.line;
    reader.rest = B_TakeUntil(reader.text, '\n');
    // Accepts lines that end in a carriage return and a line feed; without this the control
    // character check would refuse them.
    if (reader.rest.ends_with('\r')) reader.rest.remove_suffix(1);
    if (!CheckLine(reader, reader.rest)) return false;
    SkipBlanks(reader.rest);
    // A `#` starts a comment only as the first character after the blanks. Further on it is part
    // of a token or command.
    if (reader.rest.empty() || reader.rest.starts_with('#')) return true;

    std::string name;
    // The line is not empty here, so false can only mean a fault.
    if (!Lockstep_NextToken(reader, name)) return false;
    if (!reader.headerSeen) return ReadHeader(reader, name);
    for (const Directive& directive : kDirectives) {
        if (name == directive.name) return directive.read(reader, script, directive.name);
    }
    return Lockstep_ScriptError(reader, "unknown directive '%s'", name.c_str());
}

}  // namespace

bool Lockstep_ReadScript(LockstepScriptReader& reader, LockstepScript& script) {
    while (!reader.text.empty()) {
        if (!ReadLine(reader, script)) return false;
    }
    if (!reader.headerSeen) {
        ++reader.line;
        return Lockstep_ScriptError(reader, "missing 'zarn-lockstep %d' header", kScriptVersion);
    }
    // The sort must be stable to keep the script's order within a frame: events for frames 5, 2, 5
    // come out as 2, then the first 5, then the second. The session takes events from the front
    // and relies on this.
    std::ranges::stable_sort(script.timeline, {}, &TimelineEvent::frame);
    std::ranges::stable_sort(script.inputs, {}, &InputEvent::frame);
    return true;
}

bool Lockstep_ScriptError(LockstepScriptReader& reader, const char* format, ...) {
    // The first fault wins, so a caller can add its general usage message without hiding what a
    // helper has said more exactly.
    if (!reader.error.empty()) return false;
    char message[1024];
    ZARN_FORMAT_INTO(message, format);
    reader.error = B_FormatTemp("%.*s:%d: %s", ZARN_VIEW_ARGS(reader.path), reader.line, message);
    return false;
}

// Text that is no number and a number outside the range give the same empty result, so callers
// need one message for both. With a range of 0 to 999, both `x` and `1000` give nothing.
std::optional<int> Lockstep_ParseRangedInteger(std::string_view text, int minimum, int maximum) {
    const std::optional<int> number = B_ParseSignedDecimal(text);
    return number && *number >= minimum && *number <= maximum ? number : std::nullopt;
}

std::optional<uint32_t> Lockstep_ParseDecimal(std::string_view text, uint32_t maximum) {
    const std::optional<uint32_t> number = B_ParseUnsignedDecimal(text);
    return number && *number <= maximum ? number : std::nullopt;
}
