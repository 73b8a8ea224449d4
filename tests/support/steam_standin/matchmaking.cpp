// Lobbies with their members, data and chat, shared by the processes of one machine; and the favourite servers.

#include <algorithm>
#include <map>

#include "tests/support/steam_standin/exports.h"
#include "tests/support/steam_standin/lobbies.h"
#include "tests/support/steam_standin/servers.h"
#include "tests/support/steam_standin/world.h"

using namespace standin;

namespace {

/// Steam's ids of chat rooms: this account's rooms are numbered after it.
constexpr uint64_t kLobbyIdBase = 0x0186000000000000ull;
constexpr int kLobbyAccountShift = 16;
constexpr uint64_t kLobbyAccountMask = 0xFFFFFFFFull;

// Steam's answers to entering a room, and its member changes.
constexpr uint32_t kEnterDoesNotExist = 2;
constexpr uint32_t kEnterFull = 4;
constexpr uint32_t kMemberEntered = 0x1;
constexpr uint32_t kMemberLeft = 0x2;

struct ChatEntry {
    uint64_t sender;
    std::vector<uint8_t> text;
};
std::map<uint64_t, std::vector<ChatEntry>> chats;
uint64_t lobbiesCreated = 0;

struct Favourite {
    uint32_t appId, ip;
    uint16_t connectionPort, queryPort;
    uint32_t listFlags, lastPlayed;
};
std::vector<Favourite> favourites;

uint64_t Me() { return TheWorld().scenario.user; }

void MailMembers(const Lobby& lobby, const std::string& kind, std::vector<std::string> words, bool includingMe,
                 const void* payload = nullptr, size_t size = 0) {
    words.insert(words.begin(), std::to_string(lobby.id));
    for (const uint64_t member : lobby.members)
        if (includingMe || member != Me()) TheWorld().MailboxOf(Side::kClient).Send(member, kind, words, payload, size);
}

void PostEnter(uint64_t lobby, uint32_t response, SteamCallHandle call) {
    SteamLobbyEnter enter{};
    enter.lobby = lobby;
    enter.response = response;
    TheWorld().Post(Side::kClient, kSteamLobbyEnterId, enter, call);
}

uint64_t LobbyOfMessage(const Message& message) {
    return message.words.empty() ? 0 : std::strtoull(message.words[0].c_str(), nullptr, 10);
}

void OnMember(Side side, const Message& message) {
    if (message.words.size() < 2) return;
    SteamLobbyChatUpdate update{};
    update.lobby = LobbyOfMessage(message);
    update.changed = update.changedBy = message.sender;
    update.stateChange = static_cast<uint32_t>(std::strtoul(message.words[1].c_str(), nullptr, 10));
    TheWorld().Post(side, kSteamLobbyChatUpdateId, update);
}

void OnChat(Side side, const Message& message) {
    const uint64_t lobby = LobbyOfMessage(message);
    std::vector<ChatEntry>& chat = chats[lobby];
    chat.push_back({message.sender, message.payload});
    SteamLobbyChatMessage posted{};
    posted.lobby = lobby;
    posted.user = message.sender;
    posted.entryType = kSteamChatEntryMessage;
    posted.entryId = static_cast<uint32_t>(chat.size() - 1);
    TheWorld().Post(side, kSteamLobbyChatMessageId, posted);
}

void OnData(Side side, const Message& message) {
    SteamLobbyDataUpdate update{};
    update.lobby = update.member = LobbyOfMessage(message);
    update.success = 1;
    TheWorld().Post(side, kSteamLobbyDataUpdateId, update);
}

void OnGameCreated(Side side, const Message& message) {
    const std::optional<Lobby> lobby = LoadLobby(LobbyOfMessage(message));
    if (!lobby || message.words.size() < 4) return;
    SteamLobbyGameCreated created{};
    created.lobby = lobby->id;
    created.ip = static_cast<uint32_t>(std::strtoul(message.words[1].c_str(), nullptr, 10));
    created.port = static_cast<uint16_t>(std::strtoul(message.words[2].c_str(), nullptr, 10));
    created.server = std::strtoull(message.words[3].c_str(), nullptr, 10);
    TheWorld().Post(side, kSteamLobbyGameCreatedId, created);
}

void OnLobbyInvite(Side side, const Message& message) {
    SteamLobbyJoinRequested request{};
    request.lobby = LobbyOfMessage(message);
    request.friendId = message.sender;
    TheWorld().Post(side, kSteamLobbyJoinRequestedId, request);
}

[[maybe_unused]] const bool kMailHandled =
    (TheWorld().OnMail("member", OnMember), TheWorld().OnMail("chat", OnChat), TheWorld().OnMail("data", OnData),
     TheWorld().OnMail("gamecreated", OnGameCreated), TheWorld().OnMail("lobbyinvite", OnLobbyInvite), true);

template <typename Value, typename Read>
Value FromLobby(uint64_t id, Value none, Read read) {
    const std::optional<Lobby> lobby = LoadLobby(id);
    return lobby ? read(*lobby) : none;
}

}  // namespace

std::vector<FavouriteServer> standin::FavouriteServers() {
    std::vector<FavouriteServer> servers;
    for (const Favourite& known : favourites)
        if (known.listFlags & kSteamFavoriteListFlag)
            servers.push_back({known.ip, known.connectionPort, known.queryPort, known.lastPlayed});
    return servers;
}

SteamCallHandle SteamAPI_ISteamMatchmaking_CreateLobby(SteamMatchmakingInterface*, int32_t, int32_t maxMembers) {
    if (!Me()) return 0;
    const uint64_t id = kLobbyIdBase | (Me() & kLobbyAccountMask) << kLobbyAccountShift | ++lobbiesCreated;
    SaveLobby({.id = id, .owner = Me(), .memberLimit = maxMembers, .members = {Me()}});
    const SteamCallHandle call = TheWorld().NewCall();
    SteamLobbyCreated created{};
    created.result = kSteamResultOk;
    created.lobby = id;
    TheWorld().Post(Side::kClient, kSteamLobbyCreatedId, created, call);
    PostEnter(id, kSteamLobbyEnterSuccess, call);
    return call;
}

SteamCallHandle SteamAPI_ISteamMatchmaking_JoinLobby(SteamMatchmakingInterface*, uint64_t id) {
    const SteamCallHandle call = TheWorld().NewCall();
    bool full = false;
    const std::optional<Lobby> lobby = ChangeLobby(id, [&full](Lobby& stored) {
        if (stored.Has(Me())) return false;
        full = stored.memberLimit > 0 && stored.members.size() >= static_cast<size_t>(stored.memberLimit);
        if (!full) stored.members.push_back(Me());
        return !full;
    });
    if (!lobby) {
        PostEnter(id, kEnterDoesNotExist, call);
    } else if (full) {
        PostEnter(id, kEnterFull, call);
    } else {
        MailMembers(*lobby, "member", {std::to_string(kMemberEntered)}, false);
        PostEnter(id, kSteamLobbyEnterSuccess, call);
    }
    return call;
}

void SteamAPI_ISteamMatchmaking_LeaveLobby(SteamMatchmakingInterface*, uint64_t id) {
    bool left = false;
    const std::optional<Lobby> lobby = ChangeLobby(id, [&left](Lobby& stored) {
        if (!stored.Has(Me())) return false;
        std::erase(stored.members, Me());
        if (stored.owner == Me()) stored.owner = stored.members.empty() ? 0 : stored.members.front();
        left = true;
        return true;
    });
    if (!left) return;
    MailMembers(*lobby, "member", {std::to_string(kMemberLeft)}, false);
    chats.erase(id);
}

void SteamAPI_ISteamMatchmaking_SetLobbyGameServer(SteamMatchmakingInterface*, uint64_t id, uint32_t ip, uint16_t port,
                                                   uint64_t server) {
    const std::optional<Lobby> lobby = LoadLobby(id);
    if (!lobby || lobby->owner != Me()) return;
    MailMembers(*lobby, "gamecreated", {std::to_string(ip), std::to_string(port), std::to_string(server)}, true);
}

bool SteamAPI_ISteamMatchmaking_InviteUserToLobby(SteamMatchmakingInterface*, uint64_t id, uint64_t invitee) {
    const std::optional<Lobby> lobby = LoadLobby(id);
    if (!lobby || !lobby->Has(Me())) return false;
    return TheWorld().MailboxOf(Side::kClient).Send(invitee, "lobbyinvite", {std::to_string(id)});
}

bool SteamAPI_ISteamMatchmaking_SendLobbyChatMsg(SteamMatchmakingInterface*, uint64_t id, const void* data,
                                                 int32_t size) {
    const std::optional<Lobby> lobby = LoadLobby(id);
    if (!lobby || !lobby->Has(Me()) || !data || size <= 0) return false;
    MailMembers(*lobby, "chat", {}, true, data, static_cast<size_t>(size));
    return true;
}

int32_t SteamAPI_ISteamMatchmaking_GetLobbyChatEntry(SteamMatchmakingInterface*, uint64_t id, int32_t entry,
                                                     uint64_t* sender, void* data, int32_t capacity,
                                                     int32_t* entryType) {
    const std::vector<ChatEntry>& chat = chats[id];
    if (entry < 0 || static_cast<size_t>(entry) >= chat.size() || !data || capacity <= 0) return 0;
    const ChatEntry& found = chat[static_cast<size_t>(entry)];
    const size_t length = std::min(found.text.size(), static_cast<size_t>(capacity));
    std::memcpy(data, found.text.data(), length);
    if (sender) *sender = found.sender;
    if (entryType) *entryType = kSteamChatEntryMessage;
    return static_cast<int32_t>(length);
}

int32_t SteamAPI_ISteamMatchmaking_GetNumLobbyMembers(SteamMatchmakingInterface*, uint64_t id) {
    return FromLobby(id, 0, [](const Lobby& lobby) { return static_cast<int32_t>(lobby.members.size()); });
}

uint64_t SteamAPI_ISteamMatchmaking_GetLobbyMemberByIndex(SteamMatchmakingInterface*, uint64_t id, int32_t index) {
    return FromLobby(id, uint64_t{0}, [index](const Lobby& lobby) {
        return index >= 0 && static_cast<size_t>(index) < lobby.members.size()
                   ? lobby.members[static_cast<size_t>(index)]
                   : 0;
    });
}

uint64_t SteamAPI_ISteamMatchmaking_GetLobbyOwner(SteamMatchmakingInterface*, uint64_t id) {
    return FromLobby(id, uint64_t{0}, [](const Lobby& lobby) { return lobby.owner; });
}

int32_t SteamAPI_ISteamMatchmaking_GetLobbyMemberLimit(SteamMatchmakingInterface*, uint64_t id) {
    return FromLobby(id, 0, [](const Lobby& lobby) { return lobby.memberLimit; });
}

int32_t SteamAPI_ISteamMatchmaking_GetLobbyDataCount(SteamMatchmakingInterface*, uint64_t id) {
    return FromLobby(id, 0, [](const Lobby& lobby) { return static_cast<int32_t>(lobby.data.size()); });
}

bool SteamAPI_ISteamMatchmaking_GetLobbyDataByIndex(SteamMatchmakingInterface*, uint64_t id, int32_t index, char* key,
                                                    int32_t keyCapacity, char* value, int32_t valueCapacity) {
    const std::optional<Lobby> lobby = LoadLobby(id);
    if (!lobby || index < 0 || static_cast<size_t>(index) >= lobby->data.size() || keyCapacity <= 0 ||
        valueCapacity <= 0)
        return false;
    const auto& [foundKey, foundValue] = lobby->data[static_cast<size_t>(index)];
    return CopyText(foundKey, key, static_cast<size_t>(keyCapacity)) &&
           CopyText(foundValue, value, static_cast<size_t>(valueCapacity));
}

bool SteamAPI_ISteamMatchmaking_SetLobbyData(SteamMatchmakingInterface*, uint64_t id, const char* key,
                                             const char* value) {
    if (!key || !*key) return false;
    bool set = false;
    const std::optional<Lobby> lobby = ChangeLobby(id, [&](Lobby& stored) {
        if (stored.owner != Me()) return false;
        stored.SetData(key, value ? value : "");
        set = true;
        return true;
    });
    if (!set) return false;
    MailMembers(*lobby, "data", {}, true);
    return true;
}

int32_t SteamAPI_ISteamMatchmaking_AddFavoriteGame(SteamMatchmakingInterface*, uint32_t appId, uint32_t ip,
                                                   uint16_t connectionPort, uint16_t queryPort, uint32_t listFlags,
                                                   uint32_t lastPlayed) {
    for (size_t i = 0; i < favourites.size(); ++i) {
        Favourite& known = favourites[i];
        if (known.appId != appId || known.ip != ip || known.connectionPort != connectionPort ||
            known.listFlags != listFlags)
            continue;
        known.queryPort = queryPort;
        known.lastPlayed = lastPlayed;
        return static_cast<int32_t>(i);
    }
    favourites.push_back({appId, ip, connectionPort, queryPort, listFlags, lastPlayed});
    return static_cast<int32_t>(favourites.size() - 1);
}

bool SteamAPI_ISteamMatchmaking_RemoveFavoriteGame(SteamMatchmakingInterface*, uint32_t appId, uint32_t ip,
                                                   uint16_t connectionPort, uint16_t queryPort, uint32_t listFlags) {
    return std::erase_if(favourites, [&](const Favourite& known) {
               return known.appId == appId && known.ip == ip && known.connectionPort == connectionPort &&
                      known.queryPort == queryPort && known.listFlags == listFlags;
           }) > 0;
}
