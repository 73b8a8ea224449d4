/*
 * Starts the engine's common core on a fresh temporary folder, and at the end shuts it down and
 * deletes the folder. What the core prints is gathered in one string at namespace scope, which Run
 * empties before it executes commands and TakeOutput hands over. Test files are written straight
 * to disk under the base game's directory, and a pak is followed by a filesystem restart.
 */
#include "tests/support/core/test_core.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "abi/common/version.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/common_cvars.h"
#include "engine/common/console/config.h"
#include "engine/common/console/history.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/paths.h"
#include "engine/common/hooks.h"
#include "engine/common/keys/keys.h"
#include "engine/common/memory/hunk.h"
#include "engine/common/memory/zone.h"
#include "engine/common/print.h"

namespace {

std::string output;

/// Lets "dedicated" start at 0, as in the client program.
class PresentClient : public ClientHooks {
    bool Exists() const override { return true; }
};

// The substitute client lives in this function's frame, so the installed hooks must be back in
// place before it returns.
void RegisterCvars() {
    ClientHooks& installed = Com_Client();
    PresentClient client;
    Com_SetClientHooks(&client);
    Com_RegisterEarlyCvars();
    Com_RegisterFrameCvars();
    Com_SetClientHooks(&installed);
}

}  // namespace

TestCore::TestCore() : root_((std::filesystem::temp_directory_path() / "zarn-test-XXXXXX").string()) {
    // Replaces the six X in root_ itself, which holds the real path from here on.
    if (!mkdtemp(root_.data())) {
        std::fprintf(stderr, "cannot make a test folder %s: %s\n", root_.c_str(), std::strerror(errno));
        std::abort();
    }
    Com_RedirectSystemOutput([](const char* text) { output += text; });
    Com_ConnectBaseHost();
    Cvar_Init();
    // The paths are stored ahead of FS_Startup, so that the filesystem starts on the test folder.
    Cvar_Store("fs_basepath", root_.c_str());
    Cvar_Store("fs_homepath", root_.c_str());
    Cvar_Store("fs_steampath", "");
    Z_InitMainZone();
    Cmd_Init();
    Key_Init();
    Com_AddConfigCommands();
    RegisterCvars();
    FS_Startup();
    Com_StartLog();
    Hunk_Init();
    // Drops what the start printed, so that a test's first TakeOutput holds only its own output.
    output.clear();
}

TestCore::~TestCore() {
    Com_SetClientHooks(nullptr);
    Com_SetServerHooks(nullptr);
    Com_AbandonPrintCapture();
    Com_CloseLog();
    FS_Shutdown();
    Hunk_Shutdown();
    ConHistory_Reset();
    Key_Shutdown();
    Cmd_Shutdown();
    Cvar_Shutdown();
    Com_ClearErrorInProgress();
    Com_RedirectSystemOutput(nullptr);
    // Comes after the log and the filesystem are shut down, since both work in this folder.
    std::filesystem::remove_all(root_);
}

std::string TestCore::PathOf(std::string_view path) const {
    return FS_JoinPath(FS_JoinPath(root_, kBaseGameDir), path);
}

void TestCore::AddFile(std::string_view path, std::string_view contents) {
    FS_CreateParentDirectories(PathOf(path).c_str());
    std::ofstream(PathOf(path), std::ios::binary) << contents;
}

void TestCore::AddPak(std::string_view name, const std::vector<PakMember>& members) {
    AddFile(name, MakePak(members));
    FS_RestartSameFeed();
}

std::optional<std::string> TestCore::ReadFile(std::string_view path) const {
    std::ifstream file(PathOf(path), std::ios::binary);
    // A file that cannot be opened gives nothing, while an empty one gives an empty string.
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string TestCore::Run(std::string_view commands) {
    output.clear();
    // The newline ends the last command, so callers need not add one.
    Cbuf_AddText((std::string(commands) + '\n').c_str());
    Cbuf_ExecutePending();
    return TakeOutput();
}

std::string TestCore::TakeOutput() { return std::exchange(output, {}); }
