"""The Steam stand-in library: its scenario files, and copies of it that lack some exports."""

import re
import shutil
import struct
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]

#: Every flat export, in the order of the shared table.
EXPORTS = re.findall(r"^\s*X\((\w+),", (ROOT / "abi/steam/flat_api.h").read_text(), re.M)

SCENARIO_VARIABLE = "ZARN_STEAM_SCENARIO"


def write_scenario(folder, lines, absent=()):
    """Writes a scenario file into the folder; `absent` exports are named for the library copy."""
    folder.mkdir(parents=True, exist_ok=True)
    path = folder / "scenario.txt"
    path.write_text("\n".join([*lines, *(f"absent {name}" for name in absent)]) + "\n")
    return path


def absent_exports(scenario):
    return [line.split()[1] for line in Path(scenario).read_text().splitlines() if line.startswith("absent ")]


# ELF: the section headers, and in the dynamic symbol table each symbol's name, binding and section.
ELF_SECTION = struct.Struct("<IIQQQQIIQQ")
ELF_SYMBOL = struct.Struct("<IBBHQQ")
SHT_DYNSYM = 11
SHN_UNDEF = 0
STB_WEAK = 2


def library_lacking(library, names, folder):
    """Copies a 64-bit ELF library into the folder with the named exports made undefined, so that the dynamic
    loader no longer finds them by name; nothing else of the library changes."""
    data = bytearray(Path(library).read_bytes())
    assert data[:4] == b"\x7fELF" and data[4] == 2, "only 64-bit ELF libraries are handled"
    section_offset, = struct.unpack_from("<Q", data, 0x28)
    section_size, section_count = struct.unpack_from("<HH", data, 0x3A)
    sections = [ELF_SECTION.unpack_from(data, section_offset + i * section_size) for i in range(section_count)]
    dynsym = next(s for s in sections if s[1] == SHT_DYNSYM)
    strings = sections[dynsym[6]]
    wanted = set(names)
    for at in range(dynsym[4], dynsym[4] + dynsym[5], ELF_SYMBOL.size):
        name_offset, info, other, _, _, _ = ELF_SYMBOL.unpack_from(data, at)
        start = strings[4] + name_offset
        name = bytes(data[start:data.index(0, start)]).decode()
        if name in wanted:
            wanted.discard(name)
            ELF_SYMBOL.pack_into(data, at, name_offset, STB_WEAK << 4 | info & 0xF, other, SHN_UNDEF, 0, 0)
    assert not wanted, f"the library has no exports {sorted(wanted)}"
    folder.mkdir(parents=True, exist_ok=True)
    copy = folder / Path(library).name
    copy.write_bytes(bytes(data))
    shutil.copymode(library, copy)
    return copy


def library_for(library, scenario, folder):
    """The library that plays the scenario: the built one, or a copy without the scenario's absent exports."""
    absent = absent_exports(scenario)
    return library_lacking(library, absent, folder) if absent else Path(library)


# What each capability bit of the provider needs of the library, beyond the client API or the game server running.
CLIENT_START = ["SteamAPI_Init", "SteamAPI_Shutdown", "SteamAPI_RunCallbacks", "SteamUser", "SteamFriends",
                "SteamUtils"]
P2P = ["SteamAPI_ISteamNetworking_" + n for n in
       ("SendP2PPacket", "IsP2PPacketAvailable", "ReadP2PPacket", "AcceptP2PSessionWithUser",
        "CloseP2PSessionWithUser")]
LISTS = ["SteamAPI_ISteamMatchmakingServers_Request%sServerList" % n for n in
         ("Internet", "Favorites", "History", "Friends", "LAN")]


def _prefixed(prefix, names):
    return [prefix + name for name in names.split()]


CLIENT_BITS = {
    0x1: [],
    0x2: ["SteamAPI_ISteamUser_GetSteamID", "SteamAPI_ISteamFriends_GetPersonaName",
          "SteamAPI_ISteamUtils_GetIPCountry"],
    0x4: _prefixed("SteamAPI_ISteamFriends_", "ActivateGameOverlayToWebPage ActivateGameOverlayToUser"),
    0x8: ["SteamAPI_ISteamFriends_SetRichPresence"],
    0x10: ["SteamMatchmaking"] + _prefixed(
        "SteamAPI_ISteamMatchmaking_",
        "CreateLobby JoinLobby LeaveLobby SetLobbyGameServer InviteUserToLobby SendLobbyChatMsg GetLobbyChatEntry"),
    0x20: ["SteamMatchmakingServers"] + LISTS + _prefixed(
        "SteamAPI_ISteamMatchmakingServers_", "ReleaseRequest RefreshQuery CancelQuery GetServerDetails"),
    0x40: ["SteamUGC"] + _prefixed(
        "SteamAPI_ISteamUGC_", "GetNumSubscribedItems GetSubscribedItems GetItemState GetItemInstallInfo "
                               "GetItemDownloadInfo DownloadItem SubscribeItem UnsubscribeItem"),
    0x4000: ["SteamUGC", "SteamAPI_RegisterCallResult", "SteamAPI_UnregisterCallResult"] + _prefixed(
        "SteamAPI_ISteamUGC_", "CreateQueryAllUGCRequest SendQueryUGCRequest GetQueryUGCResult "
                               "GetQueryUGCPreviewURL ReleaseQueryUGCRequest"),
    0x80: ["SteamUserStats", "SteamAPI_ISteamUserStats_RequestUserStats"],
    0x100: _prefixed("SteamAPI_ISteamUser_", "GetAuthSessionTicket CancelAuthTicket BeginAuthSession EndAuthSession"),
    0x1000: _prefixed("SteamAPI_ISteamFriends_", "GetSmallFriendAvatar GetMediumFriendAvatar GetLargeFriendAvatar")
    + _prefixed("SteamAPI_ISteamUtils_", "GetImageSize GetImageRGBA"),
    0x2000: _prefixed("SteamAPI_ISteamFriends_",
                      "GetFriendCount GetFriendByIndex GetFriendPersonaName GetFriendPersonaState "
                      "GetFriendRelationship GetFriendRichPresence GetFriendGamePlayed"),
    0x8000: ["SteamAPI_RegisterCallback", "SteamAPI_UnregisterCallback"],
    0x10000: ["SteamNetworking"] + P2P,
    0x40000: ["SteamAPI_ISteamUser_GetSteamID", "SteamAPI_ISteamFriends_SetInGameVoiceSpeaking"] + _prefixed(
        "SteamAPI_ISteamUser_",
        "StartVoiceRecording StopVoiceRecording GetVoice DecompressVoice GetVoiceOptimalSampleRate"),
    0x80000: ["SteamUserStats"] + _prefixed(
        "SteamAPI_ISteamUserStats_", "RequestUserStats GetUserStat GetUserStat0 GetUserAchievementAndUnlockTime "
                                     "GetAchievementDisplayAttribute SetAchievement StoreStats ResetAllStats"),
    0x100000: ["SteamMatchmaking", "SteamAPI_ISteamFriends_GetFriendPersonaName",
               "SteamAPI_ISteamFriends_InviteUserToGame"] + _prefixed(
        "SteamAPI_ISteamMatchmaking_", "GetNumLobbyMembers GetLobbyMemberByIndex GetLobbyOwner GetLobbyMemberLimit "
                                       "GetLobbyDataCount GetLobbyDataByIndex SetLobbyData"),
    0x800000: ["SteamMatchmaking"] + _prefixed("SteamAPI_ISteamMatchmaking_", "AddFavoriteGame RemoveFavoriteGame"),
    0x1000000: ["SteamMatchmakingServers"] + _prefixed(
        "SteamAPI_ISteamMatchmakingServers_", "PingServer PlayerDetails ServerRules CancelServerQuery"),
}

GAME_SERVER_START = ["SteamGameServer_Init", "SteamGameServer_Shutdown", "SteamGameServer_RunCallbacks",
                     "SteamGameServer"] + _prefixed(
    "SteamAPI_ISteamGameServer_", "LogOnAnonymous LogOff SetProduct SetGameDescription SetModDir SetDedicatedServer "
                                  "SetMaxPlayerCount SetServerName SetMapName SetPasswordProtected SetGameTags "
                                  "EnableHeartbeats")
GAME_SERVER_BITS = {
    0x200: [],
    0x400: ["SteamGameServerStats"] + _prefixed(
        "SteamAPI_ISteamGameServerStats_",
        "RequestUserStats GetUserStat SetUserStat GetUserAchievement SetUserAchievement StoreUserStats"),
    0x100: _prefixed("SteamAPI_ISteamGameServer_", "BeginAuthSession EndAuthSession"),
    0x20000: ["SteamGameServerNetworking", "SteamAPI_ISteamGameServer_GetSteamID"] + P2P,
    0x200000: _prefixed("SteamAPI_ISteamGameServer_", "HandleIncomingPacket GetNextOutgoingPacket"),
    0x400000: _prefixed("SteamAPI_ISteamGameServer_", "SetKeyValue BUpdateUserData GetPublicIP "
                                                      "CreateUnauthenticatedUserConnection SetBotPlayerCount"),
}


def _bits(table, missing):
    mask = 0
    for bit, needs in table.items():
        if not missing & set(needs):
            mask |= bit
    return mask


def expected_mask(missing=(), client=True, game_server=True):
    """The capability mask that the provider reports against a library without the `missing` exports; None when the
    client API cannot start."""
    missing = set(missing)
    mask = 0
    if client:
        if missing & set(CLIENT_START):
            return None
        mask |= _bits(CLIENT_BITS, missing)
    if game_server and not missing & set(GAME_SERVER_START):
        mask |= _bits(GAME_SERVER_BITS, missing)
    return mask
