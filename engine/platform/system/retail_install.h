#pragma once

#include <string>

// The steps of Sys_FindRetailGameDirectory. Each gives the game's folder, or an empty text.

/// The folder itself, normalised, if it holds the game's data.
std::string Sys_AcceptRetailCandidate(const std::string& directory);
/// Looks in one Steam library: where its manifest says, and then under the default name.
std::string Sys_RetailDirFromManifest(const std::string& libraryRoot);
/// Looks in each library that the Steam client lists the game for.
std::string Sys_RetailDirFromLibraryFolders(const std::string& steamRoot);
/// The listed libraries, and then the client's own.
std::string Sys_RetailDirFromSteamRoot(const std::string& steamRoot);
