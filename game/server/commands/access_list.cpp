/*
 * Keeps the privilege levels of accounts in a list sorted by account number and backed by a text
 * file with lines of the form "account|word". Loading feeds the file line by line through
 * G_AccessSet, which also takes changes made later, and saving writes the list back if it was
 * marked dirty. Each entry holds the level in force beside the one meant for the file, so a
 * temporary level can end without losing the permanent one. A successful load replaces the whole
 * list, so it has to come before the changes that should be kept.
 */
#include "game/server/commands/access_list.h"

#include <algorithm>
#include <string>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "game/server/clients/connection.h"
#include "game/server/clients/userinfo.h"
#include "game/server/commands/privileged.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/game_file.h"
#include "game/server/module/print.h"

namespace {

constexpr size_t kMostEntries = 16384;
constexpr size_t kLargestFile = 1024 * 1024;
constexpr int kEntriesPerPage = 20;

struct AccessEntry {
    uint64_t account;
    PrivilegeLevel standing;
    PrivilegeLevel permanentStanding;  ///< What the file says, or will.
};

struct LevelName {
    PrivilegeLevel standing;
    const char* word;   ///< In the file.
    const char* label;  ///< In the listing.
};

// kPrivilegeNone has no row: NameOf gives null for it, WriteFile leaves it out and the listing
// shows a blank level.
constexpr LevelName kLevelNames[] = {
    {kPrivilegeBanned, "ban", "BAN"}, {kPrivilegeModerator, "mod", "MOD"}, {kPrivilegeAdmin, "admin", "ADMIN"}};

/// In ascending order of account.
FixedVector<AccessEntry, kMostEntries> entries;
bool dirty = false;
/// Empty while there is a file that could not be read, and that must not be overwritten.
char fileName[kMaxGamePath];

const LevelName* NameOf(PrivilegeLevel standing) {
    const LevelName* name = std::ranges::find(kLevelNames, standing, &LevelName::standing);
    return name != std::end(kLevelNames) ? name : nullptr;
}

/// Where the account is, or would be.
AccessEntry* G_AccessFind(uint64_t account) {
    return std::ranges::lower_bound(entries, account, {}, &AccessEntry::account);
}

AccessEntry* EntryOf(uint64_t account) {
    AccessEntry* entry = G_AccessFind(account);
    // The search may end past the last entry or at the next higher account, so both are ruled out.
    return entry != entries.end() && entry->account == account ? entry : nullptr;
}

bool LoadEntry(std::string_view accountText, std::string_view word) {
    const std::optional<uint64_t> account = B_ParseUInt64(accountText);
    const LevelName* name = std::ranges::find(kLevelNames, word, &LevelName::word);
    return account && name != std::end(kLevelNames) && G_AccessSet(*account, name->standing, false);
}

void LoadLine(std::string_view line) {
    // A line of blanks gives npos, and npos + 1 wraps to 0, which leaves nothing. The trim also
    // takes off the \r that WriteFile puts before \n, without which the word would not match.
    line = line.substr(0, line.find_last_not_of(" \t\r") + 1);
    if (line.empty() || line[0] == '#') return;
    const std::string_view account = B_TakeUntil(line, '|');
    if (!LoadEntry(account, line))
        G_ConsolePrintf("^1invalid admin access format, skipping: %.*s\n", ZARN_VIEW_ARGS(account));
}

void WriteFile() {
    GameFile file(fileName, kFileWrite);
    if (!file.IsOpen()) return G_ConsolePrintf("Unable to save access list: %s\n", fileName);
    for (const AccessEntry& entry : entries) {
        const LevelName* name = NameOf(entry.permanentStanding);
        // An account with only a temporary level has kPrivilegeNone here and gets no line. A
        // moderator under a temporary ban is still written as "mod".
        if (name) file.Write(B_FormatTemp("%s|%s\r\n", G_AccountNumberText(entry.account), name->word));
    }
}

}  // namespace

void G_LoadAccessList() {
    char path[kMaxGamePath];
    G_SysCvarStringInto("g_accessFile", path);
    G_ConsolePrintf("initializing access list...\n");
    GameFile file(path, kFileRead);
    if (!file.IsOpen()) {
        // A later save may create the missing file, so its path is kept unless an earlier load has
        // set one. The entries stay as they are.
        if (fileName[0] == '\0') B_strncpyz(fileName, path);
        return G_ConsolePrintf("^1file not found: %s\n", path);
    }
    if (file.Length() > kLargestFile) return G_ConsolePrintf("Access file is too large: %s\n", path);

    std::string buffer(file.Length() + 1, '\0');
    // From here on the file replaces the list, including temporary levels and changes not yet
    // saved.
    entries.clear();
    B_strncpyz(fileName, path);
    for (std::string_view rest = file.ReadText(buffer); !rest.empty();) LoadLine(B_TakeUntil(rest, '\n'));
    // G_AccessSet has set the flag for the lines it stored, though they only repeat the file.
    dirty = false;
    G_ConsolePrintf("loaded %i steam ids into the access list\n", static_cast<int>(entries.size()));
}

void G_ReloadAccessList() {
    G_LoadAccessList();
    for (GameClient& client : G_PresentClients()) {
        client.privilegeLevel = G_AccessLevelOfClient(client.Number());
        ClientUserinfoChanged(client.Number());
    }
}

void G_SaveAccessList() {
    if (dirty && fileName[0] != '\0') WriteFile();
    entries.clear();
    dirty = false;
    fileName[0] = '\0';
}

PrivilegeLevel G_AccessLevelOfAccount(uint64_t account) {
    const AccessEntry* entry = EntryOf(account);
    return entry ? entry->standing : kPrivilegeNone;
}

PrivilegeLevel G_AccessLevelOfClient(int clientNum) {
    if (!G_IsClientSlot(clientNum)) return kPrivilegeNone;
    if (G_IsLocalUserinfo(G_SysFetchUserinfo(clientNum))) return kPrivilegeLocal;
    return G_AccessLevelOfAccount(G_SysClientAccountNumber(clientNum));
}

bool G_AccessSet(uint64_t account, PrivilegeLevel standing, bool temporary) {
    if (account == kNoAccount || standing < kPrivilegeBanned || standing > kPrivilegeAdmin) return false;
    AccessEntry* entry = G_AccessFind(account);
    if (!EntryOf(account)) {
        if (!entries.push_back({account, kPrivilegeNone, kPrivilegeNone})) return false;
        // Moves the new entry from the end to its sorted place. With 10, 20, 40 and a new 30,
        // entry points at 40; the list becomes 10, 20, 40, 30 and then 10, 20, 30, 40. This relies
        // on push_back not moving the storage.
        std::rotate(entry, entries.end() - 1, entries.end());
    }
    entry->standing = standing;
    if (!temporary) {
        entry->permanentStanding = standing;
        dirty = true;
    }
    return true;
}

void G_AccessRemove(uint64_t account) {
    const AccessEntry* entry = EntryOf(account);
    if (!entry) return;
    entries.erase_at(static_cast<size_t>(entry - entries.begin()));
    dirty = true;
}

void G_AccessLiftBan(uint64_t account) {
    AccessEntry* entry = EntryOf(account);
    if (!entry || entry->standing != kPrivilegeBanned) return;
    // A moderator under a temporary ban becomes a moderator again and stays listed. If the ban was
    // permanent, or the file has no level for the account, the result is at most kPrivilegeNone
    // and the entry goes.
    entry->standing = entry->permanentStanding;
    if (entry->standing <= kPrivilegeNone) G_AccessRemove(account);
}

void G_AccessListPage(const GameEntity* issuer, int page) {
    const int count = static_cast<int>(entries.size());
    const int lastPage = count / kEntriesPerPage;
    page = std::clamp(page, 0, lastPage);
    G_ReplyTo(issuer, "Access List: Page %i of %i\n", page + 1, lastPage + 1);
    G_ReplyTo(issuer, "=============================\n");
    for (int index = page * kEntriesPerPage; index < std::min((page + 1) * kEntriesPerPage, count); ++index) {
        const AccessEntry& entry = entries[index];
        const LevelName* name = NameOf(entry.standing);
        G_ReplyTo(issuer, "%s %-6s %s\n", G_AccountNumberText(entry.account), name ? name->label : "",
                  entry.standing == entry.permanentStanding ? "PERM" : "TEMP");
    }
}
