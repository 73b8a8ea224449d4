#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// The mechanisms that each operating system supplies to the shared code of this folder.

/// Null for a directory too.
std::FILE* Native_OpenFile(const char* path, const char* mode);
/// Empty when unknown.
std::string Native_ExecutablePath();
std::string Native_WorkingDirectory();
std::optional<uint64_t> Native_AvailableMemory();

void* Native_LoadLibrary(const char* name);
void* Native_FindSymbol(void* library, const char* name);

// Where the retail game may be, the likeliest first.

/// Folders that the system's list of installed programs gives for it.
std::vector<std::string> Native_RetailInstallFolders();
/// Folders that the Steam client may be installed in.
std::vector<std::string> Native_SteamRoots();
/// The account number of the user who is signed in to Steam, or 0.
uint32_t Native_ActiveSteamAccount();
