#include <algorithm>
#include <utility>

#include "abi/net/address.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"
#include "engine/services/json/json_cursor.h"
#include "engine/services/zmq/authentication.h"
#include "engine/services/zmq/listener.h"
#include "engine/services/zmq/runtime.h"
#include "engine/services/zmq/zmq_services.h"

namespace {

constexpr size_t kMaxEnvelopeBytes = 32768;
constexpr size_t kMaxTypeBytes = 128;
constexpr size_t kMaxJournalNameLength = 64;

ZmqListener listener({"stats", "publishing", kZmqStatsDomain, ZMQ_PUB, zmqCvars.stats});
bool journalWarned = false;

std::string_view Host() {
    if (*zmqCvars.stats.ip->text) return zmqCvars.stats.ip->text;
    const std::string_view gameHost = Cvar_TextOf("net_ip");
    return gameHost.empty() || B_SameTextNoCase(gameHost, "localhost") ? "127.0.0.1" : gameHost;
}

int Port() {
    if (*zmqCvars.stats.port->text) return zmqCvars.stats.port->integer;
    const int gamePort = Cvar_IntOf("net_port");
    return gamePort > 0 ? gamePort : kDefaultServerPort;
}

/// Control characters without a short escape are left out.
std::string ZMQ_EscapeJsonText(std::string_view type) {
    constexpr std::string_view kEscapedBytes = "\t\n\r\"\\", kEscapeLetters = "tnr\"\\";
    std::string escaped;
    for (const char c : type.substr(0, kMaxTypeBytes)) {
        if (const size_t escape = kEscapedBytes.find(c); escape != std::string_view::npos) {
            escaped += {'\\', kEscapeLetters[escape]};
        } else if (static_cast<unsigned char>(c) >= ' ') {
            escaped += c;
        }
    }
    return escaped;
}

bool CheckPayload(std::string_view type, std::string_view json) {
    const char* const fault = json.size() > kMaxEnvelopeBytes ? "unterminated or oversized"
                              : !Json_IsOneValue(json)        ? "malformed"
                                                              : nullptr;
    if (fault) Com_ConsolePrintf("ZMQ: dropped %s %.*s JSON publication\n", fault, ZARN_VIEW_ARGS(type));
    return !fault;
}

/// A plain name, so that the journal lies directly in the game's folder.
bool IsJournalName(std::string_view name) {
    const auto allowed = [](char c) { return B_IsLetter(c) || B_IsDigit(c) || c == '_' || c == '-' || c == '.'; };
    return name.size() <= kMaxJournalNameLength && name.ends_with(".jsonl") && !name.starts_with('.') &&
           std::ranges::all_of(name, allowed);
}

void AppendToJournal(const char* name, std::string line) {
    // In valid JSON a line break can only be white space.
    std::ranges::replace_if(
        line, [](char c) { return c == '\n' || c == '\r'; }, ' ');
    line += '\n';

    const FileHandle file = FS_FOpenFileAppend(name);
    const bool written =
        file != kNoFile && FS_Write(line.data(), static_cast<int>(line.size()), file) == std::ssize(line);
    if (FS_CloseHandle(file) && written) return;
    if (!std::exchange(journalWarned, true)) Com_ConsolePrintf("^3Stats journal: cannot append to %s\n", name);
}

}  // namespace

bool ZMQ_StartStatsPublisher() { return listener.Start(Host(), Port()); }

void ZMQ_CloseStatsSocket() { listener.Close(); }

void ZMQ_PublishStats(std::string_view type, std::string_view json) {
    if (json.empty()) json = "null";
    if (type.empty() || !CheckPayload(type, json)) return;
    const bool journalled = IsJournalName(zmqCvars.journal->text);
    if (!ZMQ_StartStatsPublisher() && !journalled) return;

    const std::string envelope = "{\"TYPE\":\"" + ZMQ_EscapeJsonText(type) + "\",\"DATA\":" + std::string(json) + "}";
    if (envelope.size() > kMaxEnvelopeBytes) {
        Com_ConsolePrintf("ZMQ: dropped oversized %.*s publication (%zu bytes)\n", ZARN_VIEW_ARGS(type),
                          envelope.size());
        return;
    }
    if (journalled) AppendToJournal(zmqCvars.journal->text, envelope);
    listener.Socket().Send({envelope});
}
