#pragma once

#include <optional>

#include "engine/common/files/pak/pak.h"

// The mounted directories and paks, for the files of this folder and the module loader.

/// Beside a pak that was downloaded lies an empty file with this ending added.
constexpr char kDownloadMarkExtension[] = ".downloaded";

/// A directory of loose files, or a pak.
struct SearchPathNode {
    std::string directory;                 ///< The system path of the loose files, or of the folder the pak is in.
    std::shared_ptr<const PakRecord> pak;  ///< Null for loose files.
    std::string name;                      ///< "game directory/pak", without the extension.
    int checksum;
    bool inMod;
    bool foreign;           ///< Downloaded or from the Workshop: it supplies no code and no start-up script.
    uint64_t workshopItem;  ///< 0 for the game's own folders.
    int usedBy;             ///< kPakUsedBy bits.
};

/// Where a file was found.
struct FileLocation {
    SearchPathNode* node;
    const ZipEntry* entry;   ///< Null for a loose file.
    std::string systemPath;  ///< Of a loose file.
    uint32_t size;

    std::unique_ptr<ByteSource> Open() const;
};

/// Every node, the one that wins first.
std::vector<SearchPathNode>& FS_SearchPath();
/// The nodes that may be read now, in the order that a pure server asks for.
std::vector<SearchPathNode*> FS_ReadableNodes();
/// Whether a loose file of this name may be read now.
bool FS_LooseFileIsReadable(std::string_view path);
bool FS_PakIsOnPureList(int checksum);
bool FS_IsPure();

std::optional<FileLocation> FS_LocateIn(SearchPathNode& node, std::string_view path);
std::optional<FileLocation> FS_Locate(std::string_view path);

/// The home, base and Steam paths that are set and differ, in that order.
std::vector<std::string> FS_Roots();
int FS_ChecksumFeed();

/// Writes a whole file by its system path, through a staged copy. A failure is not reported.
bool FS_ReplaceSystemFile(const std::string& systemPath, ByteSpan contents);
void FS_CloseAllHandles();
void FS_AddCommands();

struct WorkshopFolder {
    uint64_t item;
    std::string folder;
};
std::vector<WorkshopFolder> FS_WorkshopFolders();
void FS_ForgetWorkshopFolders();
