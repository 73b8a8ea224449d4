/*
 * Declares the server's cvars in one table and registers them together. Entries with a pointer
 * into svCvars are read by the rest of the server through that struct, as in
 * svCvars.pure->integer, and the others are reached by name.
 */
#include "engine/server/cvars.h"

#include "engine/common/cvar/cvar.h"

// Defined ahead of the table, which stores the addresses of its members. SV_RegisterCvars must run
// before anything reads a setting through it.
ServerCvars svCvars;

namespace {

// Clients receive these through the system info, and the server changes them from code, as
// SV_PublishPakLists does with Cvar_Store.
constexpr CvarFlags kPublished = kCvarSystemInfo | kCvarReadOnly;

// Each row gives the pointer to fill or null, the name, the default, the flags and, where present,
// a description and a range. Units differ between rows: sv_timeout is in seconds, sv_minRate and
// sv_maxRate in bytes a second, and sv_dlRate in kilobytes a second. The ranges protect the
// arithmetic elsewhere: at its limit of 3600, sv_timeout gives 3600000 ms, which still fits an
// int. A sv_maxRate of 0 means no limit, and SV_EffectiveRate tests for that before it takes the
// smaller value.
constexpr CvarSpec kServerCvars[] = {
    {&svCvars.hostname, "sv_hostname", "noname", kCvarServerInfo | kCvarArchive, "The name in server browsers."},
    {&svCvars.keywords, "sv_keywords", "", kCvarServerInfo, "Tags for server browsers, between commas."},
    {&svCvars.serverType, "sv_serverType", "0", kCvarArchive},
    {&svCvars.mapName, "mapname", "", kCvarServerInfo | kCvarReadOnly, "The map that is running."},
    {&svCvars.gameType, "g_gametype", "0", kCvarServerInfo | kCvarLatched},
    {&svCvars.maxClients, "sv_maxclients", "8", kCvarServerInfo | kCvarLatched | kCvarArchive,
     "The slots for players, spectators and bots.", IntegerRange("1", "64")},
    {&svCvars.fps, "sv_fps", "40", kCvarSystemInfo, "Game frames a second.", IntegerRange("1", "1000")},
    {&svCvars.cheats, "sv_cheats", "1", kPublished, "Set by devmap and cleared by map."},
    {&svCvars.pure, "sv_pure", "0", kCvarSystemInfo | kCvarLatched,
     "Clients may use only the paks that the server has.", kBooleanRange},
    {&svCvars.timeout, "sv_timeout", "120", 0, "Seconds of silence after which a client is dropped.",
     IntegerRange("1", "3600")},
    {&svCvars.floodProtect, "sv_floodProtect", "1", kCvarArchiveIfChanged,
     "Limits how fast a client may send commands and change its user info.", kBooleanRange},
    {&svCvars.minRate, "sv_minRate", "0", kCvarArchiveIfChanged, "The least bytes a second that a client may ask for.",
     IntegerRange("0", "1000000")},
    {&svCvars.maxRate, "sv_maxRate", "0", kCvarArchiveIfChanged,
     "The most bytes a second that a client may ask for; 0 for no limit.", IntegerRange("0", "1000000")},
    {&svCvars.lanForceRate, "sv_lanForceRate", "1", kCvarArchiveIfChanged, "Clients on the local network have no rate.",
     kBooleanRange},
    {&svCvars.allowDownload, "sv_allowDownload", "1", kCvarServerInfo,
     "1 offers the paks in use for download; add 2 to forbid fetching them from sv_dlURL."},
    {&svCvars.downloadRate, "sv_dlRate", "500", kCvarArchiveIfChanged, "Kilobytes a second for each download.",
     IntegerRange("1", "100000")},
    {nullptr, "sv_dlURL", "", kCvarServerInfo | kCvarArchiveIfChanged, "A web folder that holds the server's paks."},
    {&svCvars.filterFile, "sv_filter", "filter.txt", kCvarArchiveIfChanged, "The file of rules that refuse clients."},
    {&svCvars.rconPassword, "rconPassword", "", kCvarNotArchived | kCvarPrivate,
     "The password of the remote console, which is off without one."},
    {&svCvars.killServer, "sv_killserver", "0", 0, "Set to stop the server at its next frame."},
    {nullptr, "sv_mapChecksum", "", kCvarReadOnly},
    {nullptr, "sv_serverid", "0", kPublished},
    {nullptr, "sv_paks", "", kPublished},
    {nullptr, "sv_pakNames", "", kPublished},
    {nullptr, "sv_referencedPaks", "", kPublished},
    {nullptr, "sv_referencedPakNames", "", kPublished},
    {nullptr, "sv_zarnClientPaks", "", kPublished},
    {nullptr, "nextmap", "", kCvarNotArchived, "The command that starts the next map."},
};

}  // namespace

// A new setting needs only a row in the table, plus a member of ServerCvars if code is to read it
// through svCvars.
void SV_RegisterCvars() { Cvar_RegisterAll(kServerCvars); }
