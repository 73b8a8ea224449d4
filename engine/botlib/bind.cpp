/*
 * Connects the bot library to its host and hands out its functions when both sides agree on the
 * version.
 */
#include "engine/botlib/bind.h"

#include "engine/botlib/library.h"
#include "engine/botlib/support/host.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/paths.h"
#include "engine/platform/system.h"

namespace {

std::FILE* CreateHomeFile(const char* name) {
    return Sys_OpenFileChecked(FS_JoinPath(Cvar_TextOf("fs_homepath"), name).c_str(), "wb");
}

}  // namespace

const BotLibExportTable* BotLib_BindTables(int apiVersion, const BotLibImportTable& imports) {
    // Comes before the version check, so that the mismatch error below has a host to go through.
    BotLib_SetHost(imports, CreateHomeFile);
    if (apiVersion == BOTLIB_API_VERSION) return &BotLib_Exports();
    BotLib_Error("Mismatched BOTLIB_API_VERSION: expected %i, got %i\n", BOTLIB_API_VERSION, apiVersion);
    return nullptr;
}
