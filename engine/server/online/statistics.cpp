#include "engine/server/online/statistics.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "abi/game/game_calls.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/clock.h"
#include "engine/server/online/peer_traffic.h"
#include "engine/server/online/player_stats.h"
#include "engine/server/online/policy.h"
#include "engine/server/state.h"
#include "engine/services/json/json_cursor.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/zmq/zmq_services.h"

namespace {

constexpr char kBadDocument[] = "refused a missing, oversized or malformed module JSON document";
constexpr size_t kLongestEventName = 64;
/// What a payload may take of a publication, beside the envelope and the summary's own members.
constexpr size_t kLongestPayload = kMaxStatsDocumentBytes - 192;

/// The PLAYER_STATS of the match so far. No more are kept than a summary can hold.
std::vector<std::string> playerDocuments;
size_t playerDocumentBytes = 0;
size_t playerCount = 0;

bool IsDocument(const char* json) {
    return json && strnlen(json, kMaxStatsDocumentBytes + 1) <= kMaxStatsDocumentBytes && Json_IsOneValue(json);
}

bool IsEventName(std::string_view name) {
    const auto isAllowed = [](char c) { return B_IsUpper(c) || B_IsDigit(c) || c == '_'; };
    return !name.empty() && name.size() <= kLongestEventName && std::all_of(name.begin(), name.end(), isAllowed);
}

void KeepForSummary(std::string_view json) {
    ++playerCount;
    if (playerDocumentBytes + json.size() > kLongestPayload) return;
    playerDocumentBytes += json.size();
    playerDocuments.emplace_back(json);
}

std::string Summarize(std::string_view report) {
    std::string summary = "{\"REPORT\":" + std::string(report) + ",\"PLAYERS\":[";
    size_t included = 0;
    for (const std::string& player : playerDocuments) {
        if (summary.size() + player.size() >= kLongestPayload) break;
        summary += (included++ ? "," : "") + player;
    }
    return summary + "],\"PLAYERS_OMITTED\":" + std::to_string(playerCount - included) + "}";
}

}  // namespace

void SV_PublishMatchEvent(const char* name, const char* json) {
    const std::string_view type = B_TextOrEmpty(name);
    if (!IsEventName(type)) return SV_PrintStatsRefusal("event-process", "refused a malformed module event name");
    if (!IsDocument(json)) return SV_PrintStatsRefusal("event-process", kBadDocument);

    if (type == "MATCH_STARTED") SV_ForgetMatchStatistics();
    if (type == "PLAYER_STATS") KeepForSummary(json);
    // Subscribers still learn of an event whose document leaves no room for the envelope.
    if (std::strlen(json) > kLongestPayload) return ZMQ_PublishBareEvent(type);
    ZMQ_PublishNamedEvent(type, json);
}

void SV_PublishMatchReport(const char* json) {
    if (!IsDocument(json)) return SV_PrintStatsRefusal("match-report", kBadDocument);
    if (std::strlen(json) > kLongestPayload) {
        ZMQ_PublishMatchReportMarker();
    } else {
        const std::string summary = Summarize(json);
        ZMQ_PublishMatchReport(json);
        ZMQ_PublishMatchSummary(summary);
        SV_SendReportToPeers(summary);
    }
    SV_ForgetMatchStatistics();
    for (ServerClient& client : server.clients) SV_StoreClientStats(client);
}

void SV_ForgetMatchStatistics() {
    playerDocuments.clear();
    playerDocumentBytes = playerCount = 0;
}

void SV_GenerateGuidText(char* buffer, int size) {
    // A module may leave the size to the service: zero or less asks for the whole identifier.
    if (!buffer) return;
    const std::span<char> out(buffer,
                              static_cast<size_t>(size > 0 && size <= kMaxMatchGuidChars ? size : kMaxMatchGuidChars));
    if (Lockstep_IsActive()) return Lockstep_PinnedGuidText(out);

    // All is chance but the digits that mark it as a random identifier.
    constexpr unsigned kVersionFour = 0x4000;
    constexpr unsigned kStandardVariant = 0x8000;
    uint8_t random[16];
    Com_RandomBytes(random);
    ByteReader bits(random);
    B_Format(out, "%08x-%04x-%04x-%04x-%04x%08x", bits.U32(), bits.U16(), bits.U16() >> 4 | kVersionFour,
             bits.U16() >> 2 | kStandardVariant, bits.U16(), bits.U32());
}
