// Friends, their presence and pictures, the overlay, and the images that Steam hands out.

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "tests/support/steam_standin/exports.h"
#include "tests/support/steam_standin/servers.h"
#include "tests/support/steam_standin/world.h"

using namespace standin;

namespace {

/// Steam's friend relationship of a friend, and the persona-change bits that this library reports.
constexpr int32_t kRelationshipFriend = 3;
constexpr int32_t kRelationshipNone = 0;
constexpr int32_t kPersonaChangeRichPresence = 0x1000;
constexpr int32_t kPersonaChangeAvatar = 0x40;

/// Steam's three avatar sizes, in pixels a side.
enum AvatarSize : int32_t { kSmall, kMedium, kLarge, kAvatarSizes };
constexpr uint32_t kAvatarSides[kAvatarSizes] = {32, 64, 184};
constexpr int kBytesPerPixel = 4;

/// An image: an account's avatar at one size. Handles start at 1; 0 is no image.
struct Image {
    uint64_t account;
    AvatarSize size;
};
/// The images handed out so far. The host asks for them from a worker thread while the frame reads them.
std::vector<Image> images;
std::mutex imagesLock;
/// Own rich presence, as friends see it.
std::map<std::string, std::string> ownPresence;

/// The handle of an account's image at a size, and whether this ask added it.
std::pair<int32_t, bool> FindOrAddImage(uint64_t account, AvatarSize size) {
    const std::lock_guard lock(imagesLock);
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].account == account && images[i].size == size) return {static_cast<int32_t>(i + 1), false};
    images.push_back({account, size});
    return {static_cast<int32_t>(images.size()), true};
}

/// The image handle of an avatar. The first ask finds Steam still loading the picture; it reports it loaded.
int32_t AvatarOf(uint64_t account, AvatarSize size) {
    World& world = TheWorld();
    if (!world.scenario.avatars.contains(account)) return 0;
    const auto [handle, added] = FindOrAddImage(account, size);
    if (!added) return handle;
    SteamAvatarImageLoaded loaded{};
    loaded.user = account;
    loaded.image = handle;
    loaded.width = loaded.height = static_cast<int32_t>(kAvatarSides[size]);
    world.Post(Side::kClient, kSteamAvatarImageLoadedId, loaded);
    SteamPersonaStateChange change{};
    change.user = account;
    change.changeFlags = kPersonaChangeAvatar;
    world.Post(Side::kClient, kSteamPersonaStateChangeId, change);
    return kSteamAvatarLoading;
}

std::optional<Image> ImageOf(int32_t handle) {
    const std::lock_guard lock(imagesLock);
    if (handle < 1 || static_cast<size_t>(handle) > images.size()) return std::nullopt;
    return images[static_cast<size_t>(handle) - 1];
}

void ShowOverlay(const char* what, const std::string& target) {
    std::fprintf(stderr, "steam stand-in: overlay %s %s\n", what, target.c_str());
    if (!TheWorld().scenario.overlay) return;
    TheWorld().Post(Side::kClient, kSteamOverlayActivatedId, SteamOverlayActivated{1});
}

/// A friend set a rich-presence key: "presence key value".
void OnPresence(Side side, const Message& message) {
    Friend* const known = TheWorld().scenario.FindFriend(message.sender);
    if (side != Side::kClient || !known || message.words.size() < 2) return;
    known->presence[FromHex(message.words[0])] = FromHex(message.words[1]);
    SteamFriendRichPresence update{};
    update.friendId = message.sender;
    update.appId = CurrentAppId();
    TheWorld().Post(side, kSteamFriendRichPresenceId, update);
    SteamPersonaStateChange change{};
    change.user = message.sender;
    change.changeFlags = kPersonaChangeRichPresence;
    TheWorld().Post(side, kSteamPersonaStateChangeId, change);
}

/// A friend asks this account to join: "invite connect".
void OnInvite(Side side, const Message& message) {
    if (side != Side::kClient || message.words.empty()) return;
    SteamRichPresenceJoinRequested request{};
    request.friendId = message.sender;
    CopyText(FromHex(message.words[0]), request.connect, sizeof(request.connect));
    TheWorld().Post(side, kSteamRichPresenceJoinRequestedId, request);
}

[[maybe_unused]] const bool kMailHandled =
    (TheWorld().OnMail("presence", OnPresence), TheWorld().OnMail("invite", OnInvite), true);

}  // namespace

const char* SteamAPI_ISteamFriends_GetPersonaName(SteamFriendsInterface*) {
    return TheWorld().scenario.persona.c_str();
}

int32_t SteamAPI_ISteamFriends_GetSmallFriendAvatar(SteamFriendsInterface*, uint64_t steamId) {
    return AvatarOf(steamId, kSmall);
}
int32_t SteamAPI_ISteamFriends_GetMediumFriendAvatar(SteamFriendsInterface*, uint64_t steamId) {
    return AvatarOf(steamId, kMedium);
}
int32_t SteamAPI_ISteamFriends_GetLargeFriendAvatar(SteamFriendsInterface*, uint64_t steamId) {
    return AvatarOf(steamId, kLarge);
}

int32_t SteamAPI_ISteamFriends_GetFriendCount(SteamFriendsInterface*, int32_t) {
    return TheWorld().scenario.user ? static_cast<int32_t>(TheWorld().scenario.friends.size()) : -1;
}

uint64_t SteamAPI_ISteamFriends_GetFriendByIndex(SteamFriendsInterface*, int32_t index, int32_t) {
    const std::vector<Friend>& friends = TheWorld().scenario.friends;
    return index >= 0 && static_cast<size_t>(index) < friends.size() ? friends[static_cast<size_t>(index)].id : 0;
}

const char* SteamAPI_ISteamFriends_GetFriendPersonaName(SteamFriendsInterface*, uint64_t steamId) {
    const Scenario& scenario = TheWorld().scenario;
    if (steamId == scenario.user) return scenario.persona.c_str();
    const Friend* const known = scenario.FindFriend(steamId);
    // Steam answers an empty name for an account that it does not know.
    return known ? known->name.c_str() : "";
}

int32_t SteamAPI_ISteamFriends_GetFriendPersonaState(SteamFriendsInterface*, uint64_t steamId) {
    const Friend* const known = TheWorld().scenario.FindFriend(steamId);
    return known ? known->state : 0;
}

int32_t SteamAPI_ISteamFriends_GetFriendRelationship(SteamFriendsInterface*, uint64_t steamId) {
    return TheWorld().scenario.FindFriend(steamId) ? kRelationshipFriend : kRelationshipNone;
}

/// No account in a scenario has a nickname.
const char* SteamAPI_ISteamFriends_GetPlayerNickname(SteamFriendsInterface*, uint64_t) { return nullptr; }

const char* SteamAPI_ISteamFriends_GetFriendRichPresence(SteamFriendsInterface*, uint64_t steamId, const char* key) {
    const Friend* const known = TheWorld().scenario.FindFriend(steamId);
    if (!known || !key) return "";
    const auto value = known->presence.find(key);
    return value == known->presence.end() ? "" : value->second.c_str();
}

bool SteamAPI_ISteamFriends_GetFriendGamePlayed(SteamFriendsInterface*, uint64_t steamId, SteamFriendGame* game) {
    const Friend* const known = TheWorld().scenario.FindFriend(steamId);
    if (!known || known->game.gameId == 0) return false;
    if (game) {
        *game = {};
        game->gameId = known->game.gameId;
        game->ip = known->game.ip;
        game->gamePort = known->game.port;
        game->queryPort = known->game.port;
        game->lobby = known->game.lobby;
    }
    return true;
}

void SteamAPI_ISteamFriends_ActivateGameOverlayToWebPage(SteamFriendsInterface*, const char* url) {
    ShowOverlay("web page", url ? url : "");
}

void SteamAPI_ISteamFriends_ActivateGameOverlayToUser(SteamFriendsInterface*, const char* dialog, uint64_t steamId) {
    ShowOverlay(dialog ? dialog : "", std::to_string(steamId));
}

void SteamAPI_ISteamFriends_ActivateGameOverlayInviteDialog(SteamFriendsInterface*, uint64_t lobby) {
    ShowOverlay("invite", std::to_string(lobby));
}

bool SteamAPI_ISteamFriends_SetRichPresence(SteamFriendsInterface*, const char* key, const char* value) {
    if (!key || !*key) return false;
    ownPresence[key] = value ? value : "";
    Mailbox& mailbox = TheWorld().MailboxOf(Side::kClient);
    for (const Friend& known : TheWorld().scenario.friends)
        mailbox.Send(known.id, "presence", {ToHex(key), ToHex(ownPresence[key])});
    return true;
}

bool SteamAPI_ISteamFriends_InviteUserToGame(SteamFriendsInterface*, uint64_t friendId, const char* connect) {
    if (!TheWorld().scenario.FindFriend(friendId) || !connect) return false;
    TheWorld().MailboxOf(Side::kClient).Send(friendId, "invite", {ToHex(connect)});
    return true;
}

void SteamAPI_ISteamFriends_SetInGameVoiceSpeaking(SteamFriendsInterface*, uint64_t steamId, bool speaking) {
    std::fprintf(stderr, "steam stand-in: %llu %s\n", static_cast<unsigned long long>(steamId),
                 speaking ? "speaks" : "is silent");
}

const char* SteamAPI_ISteamUtils_GetIPCountry(SteamUtilsInterface*) { return TheWorld().scenario.country.c_str(); }

bool SteamAPI_ISteamUtils_IsOverlayEnabled(SteamUtilsInterface*) { return TheWorld().scenario.overlay; }

bool SteamAPI_ISteamUtils_GetImageSize(SteamUtilsInterface*, int32_t image, uint32_t* width, uint32_t* height) {
    const std::optional<Image> found = ImageOf(image);
    if (!found) return false;
    if (width) *width = kAvatarSides[found->size];
    if (height) *height = kAvatarSides[found->size];
    return true;
}

bool SteamAPI_ISteamUtils_GetImageRGBA(SteamUtilsInterface*, int32_t image, uint8_t* rgba, int32_t capacity) {
    const std::optional<Image> found = ImageOf(image);
    if (!found || !rgba || capacity < 0) return false;
    const uint32_t side = kAvatarSides[found->size];
    const size_t bytes = size_t{side} * side * kBytesPerPixel;
    if (static_cast<size_t>(capacity) < bytes) return false;
    const Avatar& avatar = TheWorld().scenario.avatars.at(found->account);
    for (size_t at = 0; at < bytes; at += kBytesPerPixel) std::memcpy(rgba + at, avatar.rgba, kBytesPerPixel);
    return true;
}
