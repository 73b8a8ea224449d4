/*
 * Collects lobby and player data from the provider, writes each set as one JSON text and publishes
 * it as a page event named after the id. Both publishers add pieces to a BoundedDocument and ask
 * only at the end whether all of them fitted, so a cut document is never sent. They treat provider
 * failures differently: a lobby that cannot be read is not published, while statistics that cannot
 * be read are published as zeros.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "abi/steam/stat_names.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/steam/steam_data.h"

// Documents that the page gets whole or not at all: a lobby that the player entered, and a player's statistics and
// achievements.

namespace {

// A lobby above either limit is not published at all; nothing is trimmed to fit.
constexpr uint32_t kMostLobbyMembers = 512;
constexpr uint32_t kMostLobbyData = 256;
constexpr size_t kLobbyDocumentBytes = 1 << 20;
constexpr size_t kLobbyValueBytes = 256;
constexpr size_t kStatsDocumentBytes = 262144;
constexpr size_t kStatsEventNameBytes = 112;
constexpr uint32_t kDisplayAttributeBytes = 256;

/// The user statistics that the page shows, read as integers.
constexpr auto& kUserStatNames = kSteamStatNames;
static_assert(std::size(kUserStatNames) == 88);

constexpr auto& kAchievementNames = kSteamAchievementNames;
// The positions 45 and 55 below index this table. The check catches a changed length but not a
// changed order, so moving entries means checking those positions as well.
static_assert(std::size(kAchievementNames) == 59);

/// An achievement whose name belongs to the game's Steam configuration: a setting holds it, and starts as the name
/// that the server awards it by, so that the page shows what the server grants.
struct AchievementSetting {
    // An index into kAchievementNames.
    size_t achievement;
    const char* cvar;
};

constexpr size_t kFigureAchievement = 45;        ///< Named for a figure of the game's world.
constexpr size_t kFlawlessDuelAchievement = 55;  ///< Named for a historical outlaw.
constexpr AchievementSetting kAchievementSettings[] = {
    {kFigureAchievement, "steam_achievementFigure"},
    {kFlawlessDuelAchievement, "steam_achievementOutlaw"},
};

/// A document that takes pieces only while they fit; one that did not fit is spoiled for good.
class BoundedDocument {
public:
    explicit BoundedDocument(size_t capacity) : capacity_(capacity) {}
    void Add(std::string_view piece) {
        // One byte more than the terminator needs stays free: with a capacity of 10, a total of 8
        // characters is accepted and 9 is refused.
        if (!complete_ || text_.size() + piece.size() + 1 >= capacity_) {
            // Later pieces are refused too, even short ones. Otherwise the text could continue
            // after a gap and no longer be valid JSON.
            complete_ = false;
            return;
        }
        text_ += piece;
    }
    bool Complete() const { return complete_; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    size_t capacity_;
    bool complete_ = true;
};

/// A setting is made on first use.
std::string AchievementApiName(size_t achievement) {
    for (const AchievementSetting& setting : kAchievementSettings) {
        if (setting.achievement != achievement) continue;
        // The table's name is passed as the setting's default, so a value already stored is the
        // one read back on the next line.
        Cvar_Get(setting.cvar, kAchievementNames[achievement], kCvarArchive);
        return Cvar_TextOf(setting.cvar);
    }
    // Achievements without a setting, such as index 0, use the table's name as it stands.
    return kAchievementNames[achievement];
}

std::string DisplayAttribute(const char* name, const char* key, uint32_t& reads) {
    // Zeroed first, so a failed call that writes nothing gives an empty text. Only successful
    // calls add to `reads`.
    char text[kDisplayAttributeBytes] = {};
    if (SteamProvider_GetAchievementDisplayAttribute(name, key, text, sizeof(text)) == ZARN_STEAM_OK) ++reads;
    return CL_WebHost_JsonEscaped(B_FieldText(text), 2 * kDisplayAttributeBytes);
}

std::string PersonaName(uint64_t steamId) {
    ZarnSteamFriend record{};
    record.size = sizeof(record);
    // A failure gives an empty name, and the statistics are still published with it.
    if (SteamProvider_GetFriendDetails(steamId, &record) != ZARN_STEAM_OK) return "";
    return CL_WebHost_JsonEscaped(B_FieldText(record.personaName), 256);
}

}  // namespace

void CL_WebHost_PublishLobbyEnter(uint64_t lobbyId) {
    uint32_t memberCount = 0, dataCount = 0;
    uint64_t owner = 0;
    int32_t limit = 0;
    // When only the sizes are asked for, a buffer that is too small is an expected answer, so both
    // results mean that the counts can be used.
    const auto sized = [](int32_t result) { return result == ZARN_STEAM_OK || result == ZARN_STEAM_BUFFER_TOO_SMALL; };
    if (!sized(SteamProvider_GetLobbyMembers(lobbyId, nullptr, 0, &memberCount, &owner, &limit)) ||
        !sized(SteamProvider_GetLobbyData(lobbyId, nullptr, 0, &dataCount)))
        return;
    // Checked before the vectors are made, so the reported counts cannot cause a large allocation.
    if (memberCount > kMostLobbyMembers || dataCount > kMostLobbyData) return;
    // At least one element, so that data() points to real storage even for an empty list; the
    // count passed to the provider is still 0.
    std::vector<ZarnSteamLobbyMember> members(std::max(memberCount, 1u));
    std::vector<ZarnSteamLobbyData> data(std::max(dataCount, 1u));
    for (auto& member : members) member.size = sizeof(member);
    for (auto& entry : data) entry.size = sizeof(entry);
    // The count goes in as the capacity and comes back as the number of records. Any result but OK
    // drops the whole event, so members are not published without the lobby's data.
    if (SteamProvider_GetLobbyMembers(lobbyId, members.data(), memberCount, &memberCount, &owner, &limit) !=
            ZARN_STEAM_OK ||
        SteamProvider_GetLobbyData(lobbyId, data.data(), dataCount, &dataCount) != ZARN_STEAM_OK)
        return;
    // Keeps the loops below inside the vectors, whatever count the second call reports.
    memberCount = std::min<uint32_t>(memberCount, static_cast<uint32_t>(members.size()));
    dataCount = std::min<uint32_t>(dataCount, static_cast<uint32_t>(data.size()));
    uint64_t self = 0;
    CL_WebHost_LocalSteamId(self);

    BoundedDocument document(kLobbyDocumentBytes);
    // The test for a non-zero `self` matters: an unknown local id of 0 would otherwise equal an
    // owner of 0 and claim the lobby. Ids are written as text because they exceed what a
    // JavaScript number holds exactly.
    document.Add(B_FormatTemp("{\"id\":\"%llu\",\"is_owner\":%s,\"owner\":\"%llu\",\"lobbydata\":{",
                              static_cast<unsigned long long>(lobbyId), self && self == owner ? "true" : "false",
                              static_cast<unsigned long long>(owner)));
    for (uint32_t i = 0; i < dataCount; ++i) {
        // Cut to 255 bytes before escaping, so the cut cannot fall in the middle of an escape
        // sequence.
        const std::string value(B_FieldText(data[i].value).substr(0, kLobbyValueBytes - 1));
        document.Add(B_FormatTemp("%s\"%s\":\"%s\"", i ? "," : "",
                                  CL_WebHost_JsonEscaped(B_FieldText(data[i].key), 256).c_str(),
                                  CL_WebHost_JsonEscaped(value, 512).c_str()));
    }
    document.Add(B_FormatTemp("},\"num_players\":%u,\"max_players\":%d,\"players\":{", memberCount, limit));
    for (uint32_t i = 0; i < memberCount; ++i) {
        const unsigned long long id = members[i].steamId;
        // Players form an object keyed by id, not an array, and the id is repeated inside each
        // entry.
        document.Add(B_FormatTemp("%s\"%llu\":{\"id\":\"%llu\",\"name\":\"%s\"}", i ? "," : "", id, id,
                                  CL_WebHost_JsonEscaped(B_FieldText(members[i].name), 256).c_str()));
    }
    document.Add("}}");
    // An oversized lobby is dropped without a log line, unlike oversized statistics.
    if (!document.Complete()) return;
    CL_WebHost_PublishRawJson(B_FormatTemp("lobby.%llu.enter", static_cast<unsigned long long>(lobbyId)),
                              document.Text());
    Com_DeveloperPrintf("Steam lobby projection built: %u members, %u metadata entries.\n", memberCount, dataCount);
}

void CL_WebHost_PublishUserStats(const ZarnSteamEvent& event) {
    const uint64_t steamId = event.id1;
    // A failed event or a provider without this capability does not stop the publication. Every
    // statistic is then 0 and every achievement locked, and the page still gets its answer with
    // all keys present.
    const bool readable = event.result == ZARN_STEAM_OK && SteamProvider_HasCapabilities(ZARN_STEAM_CAP_STATS_STORE);
    uint32_t statReads = 0, achievementReads = 0, attributeReads = 0;
    BoundedDocument document(kStatsDocumentBytes);
    document.Add(B_FormatTemp("{\"ID\":\"%llu\",\"NAME\":\"%s\",\"STATS\":{", static_cast<unsigned long long>(steamId),
                              PersonaName(steamId).c_str()));
    for (size_t i = 0; i < std::size(kUserStatNames); ++i) {
        int32_t value = 0;
        if (readable && SteamProvider_GetUserStatInt(steamId, kUserStatNames[i], &value) == ZARN_STEAM_OK) {
            ++statReads;
        } else {
            // Discards anything that a failed call may have left in `value`.
            value = 0;
        }
        document.Add(B_FormatTemp("%s\"%s\":%d", i ? "," : "", kUserStatNames[i], value));
    }
    document.Add("},\"ACHIEVEMENTS\":{");
    for (size_t i = 0; i < std::size(kAchievementNames); ++i) {
        // The provider is asked with the plain name, while the page gets the escaped one. For the
        // two configurable achievements both come from the setting, so changing it also changes
        // the key in the document.
        const std::string apiName = AchievementApiName(i);
        const std::string name = CL_WebHost_JsonEscaped(apiName, 256);
        uint32_t unlocked = 0, unlockTime = 0;
        if (readable &&
            SteamProvider_GetUserAchievement(steamId, apiName.c_str(), &unlocked, &unlockTime) == ZARN_STEAM_OK) {
            ++achievementReads;
        } else {
            // Both are cleared together, so a failed read cannot show an unlock time on a locked
            // achievement.
            unlocked = unlockTime = 0;
        }
        // Titles and descriptions are asked for even when the player's statistics are unreadable,
        // since they do not depend on `readable`.
        const std::string title = DisplayAttribute(apiName.c_str(), "name", attributeReads);
        const std::string description = DisplayAttribute(apiName.c_str(), "desc", attributeReads);
        document.Add(B_FormatTemp("%s\"%s\":{\"ID\":\"%s\",\"NAME\":\"%s\",\"DESC\":\"%s\",\"UNLOCKED\":%d,"
                                  "\"TIME_UNLOCKED\":%u}",
                                  i ? "," : "", name.c_str(), name.c_str(), title.c_str(), description.c_str(),
                                  unlocked ? 1 : 0, unlockTime));
    }
    document.Add("}}");
    if (!document.Complete()) {
        Com_ConsolePrintf("^3Steam user-stats publication exceeded its bounded payload.\n");
        return;
    }
    char name[kStatsEventNameBytes];
    // The fixed parts take 21 characters and a 64-bit id at most 20, so the name fits easily.
    Com_sprintf(name, "users.stats.%llu.received", static_cast<unsigned long long>(steamId));
    CL_WebHost_PublishRawJson(name, document.Text());
    // Statistics that could not be read look like real zeros on the page; these counts tell them
    // apart. Display attributes are counted out of 118, two for each of the 59 achievements.
    Com_DeveloperPrintf(
        "Steam user stats publication built for %llu: read %u/%u stats, %u/%u achievements, %u/%u display "
        "attributes.\n",
        static_cast<unsigned long long>(steamId), statReads, static_cast<unsigned>(std::size(kUserStatNames)),
        achievementReads, static_cast<unsigned>(std::size(kAchievementNames)), attributeReads,
        static_cast<unsigned>(2 * std::size(kAchievementNames)));
}
