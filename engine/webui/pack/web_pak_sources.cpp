/*
 * Mounts up to two packs, retail and overlay, into a pair of shared records and answers reads by
 * trying one source after another until a file is found. Mounting registers the cvars, empties
 * both records, fills each from the first folder whose pack loads, and then publishes the result;
 * unmounting empties them and publishes again. A read turns its address into a pack path once per
 * public entry point, and that path then serves the overlay, the retail pack, the loose folders
 * and the engine's filesystem alike. The helpers for system files at the end of the chain also
 * serve the loose reads.
 */
#include <cstdio>
#include <string>
#include <utility>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/webui/host/resource_bridge.h"
#include "engine/webui/pack/web_pak.h"
#include "engine/webui/pack/web_pak_files.h"

// Where the web packs and the loose files of the menus are found, and the cvars that say what was mounted.

namespace {

constexpr char kRetailPackFile[] = "web.pak";
constexpr char kOverlayPackFile[] = "zarn-web.pak";
constexpr char kLooseFolder[] = "web/";
// Limit for "web/" plus the path, terminator included. The prefix takes 4 characters, so a path of
// up to 59 is tried under it; a longer one is tried only directly in the folder.
constexpr size_t kLooseRelativeBytes = 64;
constexpr size_t kSystemPathBytes = 256;

// Both records live as long as the program and are refilled in place, so a pointer into their
// bytes or path index doesn't outlast a mount or unmount.
WebPakRecord retail;
WebPakRecord overlay;

// The order is the priority: the first folder with a pack that loads wins, and later ones aren't
// looked at.
constexpr const char* kRetailSearchPaths[] = {"fs_homepath", "fs_basepath", "fs_steampath"};
constexpr const char* kOverlaySearchPaths[] = {"fs_homepath", "fs_apppath", "fs_basepath", "fs_steampath"};
constexpr const char* kLooseSearchPaths[] = {"fs_homepath", "fs_basepath", "fs_steampath"};

// The defaults equal what PublishPack writes for a pack that isn't loaded, so a mount that finds
// nothing leaves the same texts as a fresh registration.
constexpr CvarSpec kPackCvars[] = {
    {nullptr, "cl_webPakLoaded", "0", kCvarReadOnly,
     "Read-only state for the external Brask Live web.pak resource bridge."},
    {nullptr, "cl_webPakSource", "", kCvarReadOnly,
     "Read-only source path for the mounted external Brask Live web.pak."},
    {nullptr, "cl_webPakVersion", "0", kCvarReadOnly,
     "Read-only Chromium DataPack version for the mounted external Brask Live web.pak."},
    {nullptr, "cl_webPakResourceCount", "0", kCvarReadOnly,
     "Read-only validated resource count for the mounted external Brask Live web.pak."},
    {nullptr, "cl_zarnWebPakLoaded", "0", kCvarReadOnly, "Read-only state for Zarn's sparse WebUI settings overlay."},
    {nullptr, "cl_zarnWebPakSource", "", kCvarReadOnly, "Read-only source path for the mounted zarn-web.pak overlay."},
    {nullptr, "cl_zarnWebPakVersion", "0", kCvarReadOnly,
     "Read-only Chromium DataPack version for the mounted zarn-web.pak overlay."},
    {nullptr, "cl_zarnWebPakResourceCount", "0", kCvarReadOnly,
     "Read-only validated resource count for the mounted zarn-web.pak overlay."},
};

/// The cvars that describe one pack.
struct PackCvarNames {
    const char* loaded;
    const char* source;
    const char* version;
    const char* resourceCount;
};
// PublishPack reaches the cvars by these names, so each must match a row of kPackCvars.
constexpr PackCvarNames kRetailCvars = {"cl_webPakLoaded", "cl_webPakSource", "cl_webPakVersion",
                                        "cl_webPakResourceCount"};
constexpr PackCvarNames kOverlayCvars = {"cl_zarnWebPakLoaded", "cl_zarnWebPakSource", "cl_zarnWebPakVersion",
                                         "cl_zarnWebPakResourceCount"};

/// What the pack says of each resource-bridge label when it registers it again. The host declares the labels first,
/// so they keep the host's defaults and flags.
constexpr std::pair<ResourceBridgeLabel, const char*> kBridgeDescriptions[] = {
    {ResourceBridgeLabel::kProvider, "Read-only provider label for WebUI resource requests."},
    {ResourceBridgeLabel::kPolicy, "Read-only policy label for WebUI resource requests."},
    {ResourceBridgeLabel::kParityScope, "Read-only parity scope for WebUI resource requests."},
    {ResourceBridgeLabel::kParityReason, "Read-only parity note for WebUI resource requests."},
    {ResourceBridgeLabel::kDataSourceSubset, "Read-only reconstructed scope for WebUI SteamDataSource requests."},
    {ResourceBridgeLabel::kDataSourceNativeGap, "Read-only native-owner gap for WebUI SteamDataSource requests."},
    {ResourceBridgeLabel::kDataSourceFallbackOwner,
     "Read-only fallback owner for WebUI SteamDataSource requests outside the native subset."},
};

/// The resource-bridge labels for what is mounted.
struct BridgeLabels {
    const char* provider;
    const char* policy;
    const char* parityScope;
    const char* parityReason;
};
constexpr BridgeLabels kLabelsBoth = {"Zarn overlay + retail web.pak", "zarn-overlay-retail-fallback",
                                      "Zarn settings overlay with retail asset fallback",
                                      "project-owned overrides mounted over external retail web.pak"};
// Policy and scope are the same as with both packs mounted; only the provider and the reason show
// that the retail pack is absent.
constexpr BridgeLabels kLabelsOverlayOnly = {"Zarn overlay + loose fallback", "zarn-overlay-retail-fallback",
                                             "Zarn settings overlay with retail asset fallback",
                                             "Zarn overrides mounted; external retail web.pak not found"};
constexpr BridgeLabels kLabelsRetailOnly = {"Awesomium DataPak web.pak", "retail-assets-external",
                                            "retail web.pak resource bridge", "external retail web.pak mounted"};
constexpr BridgeLabels kLabelsNeither = {"Loose filesystem fallback", "webpak-unavailable",
                                         "retail web.pak resource bridge", "external retail web.pak not found"};

// Compares the characters, not the pointers, so publishing an unchanged state stores nothing.
void StoreIfChanged(const char* name, const char* text) {
    if (std::string_view(Cvar_TextOf(name)) != text) Cvar_Store(name, text);
}

// Every value depends on the loaded flag, so an emptied record publishes "0" and an empty source
// whatever its other fields hold.
void PublishPack(const WebPakRecord& pack, const PackCvarNames& names) {
    char number[16];
    StoreIfChanged(names.loaded, pack.loaded ? "1" : "0");
    StoreIfChanged(names.source, pack.loaded ? pack.sourcePath : "");
    // A 32-bit number has at most 10 digits, so it fits in the 16 bytes with its terminator.
    B_Format(number, "%u", pack.loaded ? pack.header.version : 0u);
    StoreIfChanged(names.version, number);
    B_Format(number, "%u", pack.loaded ? pack.header.resourceCount : 0u);
    StoreIfChanged(names.resourceCount, number);
}

/// What the pack says of the Steam data source, whatever is mounted.
constexpr const char* kPackDataSourceSubset = "avatar-only SteamDataSource";
constexpr const char* kPackDataSourceNativeGap = "missing non-avatar SteamDataSource owner";
constexpr const char* kPackDataSourceFallbackOwner = "BLResourceInterceptor launcher/web fallback";

const BridgeLabels& LabelsFor(bool overlayMounted, bool retailMounted) {
    if (overlayMounted) return retailMounted ? kLabelsBoth : kLabelsOverlayOnly;
    return retailMounted ? kLabelsRetailOnly : kLabelsNeither;
}

// Call this after both records are settled, because the bridge labels depend on the two together.
void WebPak_PublishCvars() {
    PublishPack(retail, kRetailCvars);
    PublishPack(overlay, kOverlayCvars);
    const BridgeLabels& labels = LabelsFor(overlay.loaded, retail.loaded);
    const std::pair<ResourceBridgeLabel, const char*> texts[] = {
        {ResourceBridgeLabel::kProvider, labels.provider},
        {ResourceBridgeLabel::kPolicy, labels.policy},
        {ResourceBridgeLabel::kParityScope, labels.parityScope},
        {ResourceBridgeLabel::kParityReason, labels.parityReason},
        {ResourceBridgeLabel::kDataSourceSubset, kPackDataSourceSubset},
        {ResourceBridgeLabel::kDataSourceNativeGap, kPackDataSourceNativeGap},
        {ResourceBridgeLabel::kDataSourceFallbackOwner, kPackDataSourceFallbackOwner},
    };
    for (const auto& [label, text] : texts) CL_WebHost_StoreResourceBridgeLabel(label, text);
}

// An empty directory is skipped because joining it would give the bare file name, which the system
// would look up in the working directory.
bool MountFrom(std::string_view directory, const char* file, WebPakRecord& record) {
    return !directory.empty() && WebPak_Load(WebPak_JoinPath(directory, file).c_str(), record);
}

// A missing or refused file just moves the search to the next folder. When none loads, the record
// stays empty and nothing is printed.
void MountRetail() {
    for (const char* cvar : kRetailSearchPaths) {
        if (MountFrom(Cvar_TextOf(cvar), kRetailPackFile, retail)) {
            Com_ConsolePrintf("web.pak datapack mounted from %s\n", retail.sourcePath);
            return;
        }
    }
}

void MountOverlay() {
    // The executable's own folder comes before all the cvar folders, so an overlay beside the
    // program wins over one in fs_homepath.
    bool mounted = MountFrom(Sys_ExecutableDirectory(), kOverlayPackFile, overlay);
    for (size_t i = 0; !mounted && i < std::size(kOverlaySearchPaths); ++i)
        mounted = MountFrom(Cvar_TextOf(kOverlaySearchPaths[i]), kOverlayPackFile, overlay);
    if (mounted) Com_ConsolePrintf("zarn-web.pak sparse overlay mounted from %s\n", overlay.sourcePath);
}

/// A name that would have to be cut names another file, so it is not tried.
bool ReadLooseAt(const std::string& path, WebPakFile& out) {
    // The limit counts the terminator: 255 characters pass, 256 don't.
    if (path.size() >= kSystemPathBytes) return false;
    std::vector<uint8_t> bytes;
    return WebPak_ReadSystemFile(path.c_str(), kWebPakMaxResourceBytes, bytes) && WebPak_CopyFileToZone(bytes, out);
}

// Fills `out` from the engine's filesystem. No return below closes the handle by hand; that is
// left to ScopedFile.
bool ReadThroughFilesystem(const char* path, WebPakFile& out) {
    FileHandle handle = kNoFile;
    const int length = FS_FOpenFileRead(path, &handle);
    if (handle == kNoFile) return false;
    const ScopedFile file(handle);
    // Checked before allocating, so the extra byte added to the length can't overflow and a
    // negative length never becomes a size.
    if (length < 0 || static_cast<uint32_t>(length) > kWebPakMaxResourceBytes) return false;
    // One byte more than the file, for the zero that WebPakFile promises: a length of 10 allocates
    // 11 bytes and puts the zero at index 10.
    out.bytes.reset(static_cast<uint8_t*>(Z_TagMalloc(static_cast<size_t>(length) + 1, kZoneGeneral)));
    out.bytes.get()[length] = 0;
    out.size = static_cast<uint32_t>(length);
    if (FS_Read(out.bytes.get(), length, handle) == length) return true;
    // A short read drops the half-filled block, so a failed call hands back no partial file.
    out = {};
    return false;
}

}  // namespace

std::string WebPak_JoinPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // Either slash counts as an ending on any system. An empty directory gets no separator, so the
    // result is then the name alone.
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += kSystem.pathSeparator;
    path += name;
    return path;
}

bool WebPak_ReadSystemFile(const char* path, uint32_t maxBytes, std::vector<uint8_t>& bytes) {
    std::FILE* file = Sys_OpenFileChecked(path, "rb");
    if (!file) return false;
    const int64_t size = Sys_OpenFileSize(file);
    // The size is signed and 64 bits wide, so a negative one is refused and a huge one is compared
    // without being cut to 32 bits.
    bool read = size >= 0 && size <= maxBytes;
    if (read) {
        bytes.resize(static_cast<size_t>(size));
        // An empty file succeeds, since zero bytes are wanted and zero are read. After a short
        // read `bytes` keeps its new size, so callers must go by the return value.
        read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return read;
}

void CL_WebHost_MountWebPak() {
    // Registration comes first because publishing reads and stores these cvars by name.
    Cvar_RegisterAll(kPackCvars);
    CL_WebHost_RegisterResourceBridgeCvars();
    for (const auto& [label, description] : kBridgeDescriptions)
        CL_WebHost_DescribeResourceBridgeLabel(label, description);
    // A refused pack leaves its record as it was, so without this a second mount that finds
    // nothing would go on reporting and serving the old pack.
    retail = {};
    overlay = {};
    MountRetail();
    MountOverlay();
    WebPak_PublishCvars();
}

void CL_WebHost_UnmountWebPak() {
    retail = {};
    overlay = {};
    // With both records empty this resets the pack cvars and selects the labels for neither pack.
    WebPak_PublishCvars();
}

bool WebPak_RetailLoaded() { return retail.loaded; }
const WebPakRecord& WebPak_Retail() { return retail; }
const WebPakRecord& WebPak_Overlay() { return overlay; }

bool WebPak_ReadLooseFile(std::string_view path, WebPakFile& out) {
    const std::string underWeb = kLooseFolder + std::string(path);
    const bool underWebFits = underWeb.size() < kLooseRelativeBytes;
    // Both places in one folder are tried before the next folder, so a file directly in
    // fs_homepath wins over one under "web/" in fs_basepath.
    for (const char* cvar : kLooseSearchPaths) {
        const std::string_view directory = Cvar_TextOf(cvar);
        if (directory.empty()) continue;
        if (underWebFits && ReadLooseAt(WebPak_JoinPath(directory, underWeb), out)) return true;
        if (ReadLooseAt(WebPak_JoinPath(directory, path), out)) return true;
    }
    return false;
}

bool WebPak_ReadPackedOrLoose(std::string_view url, WebPakFile& out) {
    char path[kWebPakPathBytes];
    if (!WebPak_UrlToPath(url, path, sizeof(path))) return false;
    // The first source that has the path ends the search: an overlay file hides the retail one,
    // and a path the overlay lacks falls through to the retail pack.
    return WebPak_ReadByPath(overlay, path, out) || WebPak_ReadByPath(retail, path, out) ||
           WebPak_ReadLooseFile(path, out);
}

bool WebPak_ReadResource(std::string_view url, WebPakFile& out) {
    if (WebPak_ReadPackedOrLoose(url, out)) return true;
    char path[kWebPakPathBytes];
    // The path is worked out again because the call above keeps its own to itself. An address that
    // is refused there is refused here too, so it never reaches the filesystem.
    return WebPak_UrlToPath(url, path, sizeof(path)) && ReadThroughFilesystem(path, out);
}
