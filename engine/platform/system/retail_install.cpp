/*
 * Finds the folder of an installed retail game by trying places in turn until one holds the game's
 * data. The system's list of programs comes first, then the Steam roots, then the directory of the
 * executable. Within a Steam root, the library list leads to libraries, and a library's manifest
 * leads to a folder name. An empty string means failure at each step, which lets FirstFound run
 * any of them over a list of places.
 */
#include "engine/platform/system/retail_install.h"

#include <algorithm>

#include "abi/common/version.h"
#include "abi/steam/application.h"
#include "base/text/text.h"
#include "engine/common/console/config_files.h"
#include "engine/common/files/pak/byte_source.h"
#include "engine/common/files/paths.h"
#include "engine/platform/system.h"
#include "engine/platform/system/native.h"
#include "engine/platform/system/vdf.h"

namespace {

constexpr char kRetailFolderName[] = "Brask Live";
constexpr char kFirstRetailPak[] = "pak00.pk3";
/// The high half of a Steam identifier: an individual account of the public universe.
constexpr uint64_t kIndividualAccountBits = uint64_t{0x01100001} << 32;

std::string WithoutTrailingSeparators(const std::string& path) {
    // For a path made only of separators the search gives npos, and npos + 1 wraps to 0, so the
    // result is empty.
    return path.substr(0, path.find_last_not_of("/\\") + 1);
}

std::string Sys_NormalizePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', kSystem.pathSeparator);
    return WithoutTrailingSeparators(path);
}

std::string Sys_SteamappsPath(const std::string& steamRoot, std::string_view leaf) {
    return FS_JoinPath(FS_JoinPath(Sys_NormalizePath(steamRoot), "steamapps"), leaf);
}

/// Empty when the file is missing.
std::string Sys_ReadWholeFile(const std::string& path) {
    const std::unique_ptr<ByteSource> file = FS_OpenDiskFile(path.c_str());
    std::string text(file ? file->Size() : 0, '\0');
    // Cuts the text to what was really read, so that a short read leaves no zero bytes at the end.
    if (file) text.resize(file->Read({reinterpret_cast<uint8_t*>(text.data()), text.size()}));
    return text;
}

bool Sys_LooksLikeRetailInstall(const std::string& directory) {
    const std::string data = FS_JoinPath(directory, kBaseGameDir);
    // Being able to open either file is enough; the handle closes again at the end of the
    // expression.
    return FS_OpenDiskFile(FS_JoinPath(data, kFirstRetailPak).c_str()) ||
           FS_OpenDiskFile(FS_JoinPath(data, kDefaultConfig).c_str());
}

std::string ApplicationNumber() { return std::to_string(RETAIL_STEAM_APP_NUMBER); }

std::string InstallFolderName(std::string_view manifest) {
    for (VdfToken token; (token = Sys_NextVdfToken(manifest)).kind != VdfKind::kEnd;) {
        if (B_SameTextNoCase(token.text, "installdir")) return Sys_NextVdfToken(manifest).text;
    }
    return {};
}

/// The paths of the libraries whose "apps" block lists the game.
std::vector<std::string> LibrariesWithGame(std::string_view text) {
    std::vector<std::string> libraries;
    std::string library;
    int depth = 0;
    bool appsPending = false;
    int appsDepth = 0;  // 0 outside an "apps" block.
    for (VdfToken token; (token = Sys_NextVdfToken(text)).kind != VdfKind::kEnd;) {
        if (token.kind == VdfKind::kOpen) {
            ++depth;
            // The block's depth is noted after its brace is counted. In "libraryfolders" { "0" {
            // "path" "D:" "apps" { the last brace sets appsDepth to 3, and the brace that closes
            // depth 3 sets it back to 0.
            if (appsPending) appsDepth = depth;
            appsPending = false;
        } else if (token.kind == VdfKind::kClose) {
            if (appsDepth == depth) appsDepth = 0;
            // Surplus closing braces must not take the depth below 0.
            depth = std::max(depth - 1, 0);
        } else if (appsDepth > 0) {
            // The path read last is the one recorded, so an entry's "path" has to come before its
            // "apps".
            if (token.text == ApplicationNumber() && !library.empty()) libraries.push_back(library);
        } else if (B_SameTextNoCase(token.text, "path")) {
            library = Sys_NextVdfToken(text).text;
        } else if (B_SameTextNoCase(token.text, "apps")) {
            appsPending = true;
        }
    }
    return libraries;
}

std::string FirstFound(const std::vector<std::string>& places, std::string (*search)(const std::string&)) {
    for (const std::string& place : places) {
        if (std::string found = search(place); !found.empty()) return found;
    }
    return {};
}

}  // namespace

std::string Sys_AcceptRetailCandidate(const std::string& directory) {
    const std::string normal = Sys_NormalizePath(directory);
    return !normal.empty() && Sys_LooksLikeRetailInstall(normal) ? normal : std::string();
}

std::string Sys_RetailDirFromManifest(const std::string& libraryRoot) {
    const std::string common = Sys_SteamappsPath(libraryRoot, "common");
    const std::string manifest = Sys_SteamappsPath(libraryRoot, "appmanifest_" + ApplicationNumber() + ".acf");
    std::vector<std::string> places;
    // The manifest's text is a temporary that lives until this initialisation ends; the name is a
    // string of its own.
    if (const std::string name = InstallFolderName(Sys_ReadWholeFile(manifest)); !name.empty()) {
        places.push_back(FS_JoinPath(common, name));
    }
    // The default name is tried even when the manifest gives another, which covers a missing
    // manifest and a folder that no longer holds the game.
    places.push_back(FS_JoinPath(common, kRetailFolderName));
    return FirstFound(places, Sys_AcceptRetailCandidate);
}

std::string Sys_RetailDirFromLibraryFolders(const std::string& steamRoot) {
    const std::string text = Sys_ReadWholeFile(Sys_SteamappsPath(steamRoot, "libraryfolders.vdf"));
    return FirstFound(LibrariesWithGame(text), Sys_RetailDirFromManifest);
}

std::string Sys_RetailDirFromSteamRoot(const std::string& steamRoot) {
    const std::string listed = Sys_RetailDirFromLibraryFolders(steamRoot);
    // The client's root is itself a library, so it still gets searched when the list is missing or
    // leads nowhere.
    return listed.empty() ? Sys_RetailDirFromManifest(steamRoot) : listed;
}

const char* Sys_FindRetailGameDirectory() {
    // A success is kept for the life of the program. A failure leaves the string empty, so the
    // next call searches again.
    static std::string found;
    if (found.empty()) found = FirstFound(Native_RetailInstallFolders(), Sys_AcceptRetailCandidate);
    if (found.empty()) found = FirstFound(Native_SteamRoots(), Sys_RetailDirFromSteamRoot);
    if (found.empty()) found = Sys_AcceptRetailCandidate(Sys_ExecutableDirectory());
    return found.c_str();
}

const char* Sys_SteamUserHomePath(const char* base) {
    static std::string home;
    const uint32_t account = base && *base ? Native_ActiveSteamAccount() : 0;
    // Worked out anew on each call, so a change of account is noticed, and an earlier result's
    // pointer should not be kept. The account number fills the low 32 bits: account 1 gives
    // 76561197960265729.
    home =
        account ? FS_JoinPath(WithoutTrailingSeparators(base), std::to_string(kIndividualAccountBits | account)) : "";
    return home.c_str();
}
