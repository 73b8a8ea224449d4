#include <windows.h>

#include <cstdlib>

#include "abi/common/limits.h"
#include "abi/steam/application.h"
#include "engine/platform/system/native.h"

namespace {

constexpr char kSteamKey[] = "Software\\Valve\\Steam";
constexpr char kActiveProcessKey[] = "Software\\Valve\\Steam\\ActiveProcess";
constexpr char kUninstallKeyPrefix[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam App ";
constexpr REGSAM kOwnView = 0;

/// Reads a value into `data`, and returns its type: REG_NONE when there is none, or it does not fit.
DWORD ReadValue(HKEY root, const char* subKey, REGSAM view, const char* name, void* data, DWORD& size) {
    HKEY key;
    if (RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) return REG_NONE;
    DWORD type;
    const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, static_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? type : REG_NONE;
}

std::string Sys_ReadRegistryPath(HKEY root, const char* subKey, REGSAM view, const char* name) {
    char text[kMaxSystemPath] = "";
    DWORD size = sizeof(text);
    const DWORD type = ReadValue(root, subKey, view, name, text, size);
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    text[sizeof(text) - 1] = '\0';

    char expanded[kMaxSystemPath];
    const DWORD expandedSize = type == REG_EXPAND_SZ ? ExpandEnvironmentStringsA(text, expanded, sizeof(expanded)) : 0;
    return expandedSize > 0 && expandedSize <= sizeof(expanded) ? expanded : text;
}

std::string Sys_SteamPathFromRegistry() {
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        for (const REGSAM view : {kOwnView, REGSAM{KEY_WOW64_32KEY}, REGSAM{KEY_WOW64_64KEY}}) {
            for (const char* name : {"SteamPath", "InstallPath"}) {
                if (std::string path = Sys_ReadRegistryPath(root, kSteamKey, view, name); !path.empty()) return path;
            }
        }
    }
    return {};
}

}  // namespace

std::vector<std::string> Native_RetailInstallFolders() {
    const std::string key = kUninstallKeyPrefix + std::to_string(RETAIL_STEAM_APP_NUMBER);
    std::vector<std::string> folders;
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        for (const REGSAM view : {REGSAM{KEY_WOW64_32KEY}, REGSAM{KEY_WOW64_64KEY}, kOwnView}) {
            folders.push_back(Sys_ReadRegistryPath(root, key.c_str(), view, "InstallLocation"));
        }
    }
    return folders;
}

std::vector<std::string> Native_SteamRoots() {
    std::vector<std::string> roots;
    if (std::string registered = Sys_SteamPathFromRegistry(); !registered.empty())
        roots.push_back(std::move(registered));
    for (const char* variable : {"ProgramFiles(x86)", "ProgramFiles"}) {
        if (const char* folder = std::getenv(variable); folder && *folder)
            roots.push_back(std::string(folder) + "\\Steam");
    }
    roots.push_back("C:\\Program Files (x86)\\Steam");
    return roots;
}

uint32_t Native_ActiveSteamAccount() {
    DWORD account = 0;
    DWORD size = sizeof(account);
    const DWORD type = ReadValue(HKEY_CURRENT_USER, kActiveProcessKey, kOwnView, "ActiveUser", &account, size);
    return type == REG_DWORD && size == sizeof(account) ? account : 0;
}
