#pragma once

#include <cstddef>
#include <memory>
#include <span>

// The page's configuration snapshot, the catalogues of maps, factories and demos, and the start of the back end
// with them.

/// Where every caller builds the snapshot.
inline constexpr size_t kWebSnapshotBytes = 45056;
/// Where every caller builds the demo list.
inline constexpr size_t kWebDemoListBytes = 4096;

/// A server setting that the page reads, with what stands for it when the cvar does not exist.
struct WebServerCvar {
    const char* name;
    const char* fallback;
    /// Also sent in the start-up preload, which every page may read before its bridge.
    bool preload;
};
/// The server settings of the snapshot, in its order.
std::span<const WebServerCvar> CL_WebHost_ServerCvars();

void CL_WebHost_BuildSettingsSnapshot(char* dst, size_t size);
/// False only when the member does not fit. A null default skips a missing cvar.
bool CL_WebHost_AppendCvarPair(char* dst, size_t size, const char* name, const char* defaultText, bool* first);
/// True at once while the back end runs.
bool CL_WebHost_StartBackend();

/// Null when there is no list, or when its buffer could not be had: then `*refused`, when given, is set.
std::unique_ptr<char[]> CL_WebHost_FactoryListJson(bool* refused = nullptr);
std::unique_ptr<char[]> CL_WebHost_MapListJson();
/// The maps of the rotation, else those of the "maps" folder.
void CL_WebHost_ScanMapListJson(char* dst, size_t size);
void CL_WebHost_DemoListJson(char* dst, size_t size);
