/*
 * Moves the client into the mod directory that a server asks for, and back again on leaving. The
 * directory in use before the first switch is saved once and stays the one to return to, until
 * CL_ForgetSavedGameDir drops it. All functions share the flags in gameDir, and some of these are
 * used up by being read.
 */
#include "engine/client/net/game_directory.h"

#include <string>
#include <utility>

#include "base/scope_exit.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/client/client.h"
#include "engine/client/net/system_info.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/filesystem.h"

namespace {

struct GameDirSwitch {
    // Meaningful only while changedByServer is set.
    char savedDir[kMaxGamePath];
    bool changedByServer;
    bool restarting;
    bool skipRestore;
};

GameDirSwitch gameDir;

void RestartInNewDirectory() {
    // The new directory's configuration holds the last server that was joined from there.
    const std::string reconnectArgs = clCvars.reconnectArgs->text;
    gameDir.restarting = true;
    // Clears the flag on every way out of the scope, so CL_RendererKeepsRunning cannot stay true
    // after the restart.
    const ScopeExit done([] { gameDir.restarting = false; });

    CL_LeaveServer(false);
    FS_RestartIfNeeded(clConnection.checksumFeed, true);
    // The restart may load settings of the new directory over those of the server, so the server's
    // are applied again.
    CL_ApplySystemInfo(false);
    Cvar_Store("cl_reconnectArgs", reconnectArgs.c_str());
}

}  // namespace

bool CL_GameDirChangePending() {
    const CvarRecord* game = Cvar_Find("fs_game");
    return game && game->modified;
}

void CL_MountServerGameDir(const char* previousDir) {
    if (!CL_GameDirChangePending()) {
        FS_RestartIfNeeded(clConnection.checksumFeed, false);
        return;
    }
    // Only the first switch saves: a client that goes from "a" to "b" and then to "c" still
    // returns to "a".
    if (!std::exchange(gameDir.changedByServer, true)) B_strncpyz(gameDir.savedDir, previousDir);
    RestartInNewDirectory();
}

bool CL_RendererKeepsRunning() { return gameDir.restarting && !Com_ErrorInProgress(); }

void CL_ForgetSavedGameDir() {
    gameDir.savedDir[0] = '\0';
    gameDir.changedByServer = false;
}

void CL_SkipGameDirRestore(bool skip) { gameDir.skipRestore = skip; }

bool CL_RestoreGameDir() {
    // The skip is used up whether or not there is anything to restore. When it applies, the second
    // exchange does not run, so the saved directory stays on hand for a later leave.
    if (std::exchange(gameDir.skipRestore, false) || !std::exchange(gameDir.changedByServer, false)) return false;
    Cvar_Store("fs_game", gameDir.savedDir);
    return FS_RestartIfNeeded(clConnection.checksumFeed, true);
}
