/*
 * Keeps the install folders of Workshop items in two sets, subscribed and downloaded, each sorted
 * by item. Between FS_BeginWorkshopMounts and a commit or abort, subscriptions gather in a staged
 * set, which a commit puts in place of the old one. FS_WorkshopFolders joins the two live sets and
 * does not show staged entries.
 */
#include <algorithm>
#include <optional>

#include "abi/common/limits.h"
#include "base/text/text.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/paths.h"
#include "engine/common/files/search_path.h"
#include "engine/common/print.h"

namespace {

constexpr int kMaxWorkshopItems = 256;

/// Sorted by item.
using FolderSet = std::vector<WorkshopFolder>;

FolderSet subscribed;
FolderSet downloaded;
std::optional<FolderSet> staged;

/// A full path that does not climb, without separators at its end; empty for any other.
std::string_view CheckedFolder(std::string_view folder) {
    // Text of nothing but separators gives npos, and npos + 1 is 0, so it becomes empty and is
    // refused below. "C:\items\7\" becomes "C:\items\7", whose part after the drive starts with a
    // separator; "items/7" has none there and is refused.
    folder = folder.substr(0, folder.find_last_not_of("/\\") + 1);
    const bool hasDrive = folder.size() > 2 && B_IsLetter(folder[0]) && folder[1] == ':';
    const std::string_view rooted = folder.substr(hasDrive ? 2 : 0);
    if (!rooted.starts_with('/') && !rooted.starts_with('\\')) return {};
    return folder.size() < kMaxSystemPath && FS_IsSafePath(FS_NormalizePath(rooted)) ? folder : std::string_view();
}

// An item may share a folder with itself, so it can stand in both sets.
bool OwnedByAnother(const FolderSet& set, uint64_t item, std::string_view folder) {
    return std::any_of(set.begin(), set.end(), [&](const WorkshopFolder& known) {
        return known.item != item && !FS_PathsDiffer(known.folder, folder);
    });
}

}  // namespace

WorkshopRegistration FS_RegisterWorkshopFolder(uint64_t item, const char* givenFolder, bool isSubscribed) {
    const std::string_view folder = CheckedFolder(B_TextOrEmpty(givenFolder));
    if (item == 0 || folder.empty()) {
        Com_DeveloperPrintf("Ignored invalid Workshop install registration.\n");
        return kWorkshopRefused;
    }
    // While staging, the old subscriptions do not count, so a folder may pass from one item to
    // another.
    FolderSet& subscriptions = staged ? *staged : subscribed;
    if (OwnedByAnother(subscriptions, item, folder) || OwnedByAnother(downloaded, item, folder)) {
        Com_ConsolePrintf("^3WARNING: Workshop install folder is already owned by another item.\n");
        return kWorkshopRefused;
    }

    FolderSet& set = isSubscribed ? subscriptions : downloaded;
    // The first item not below the new one, which keeps the set sorted: with 3 and 9 known, 5 goes
    // in before 9.
    const auto place =
        std::find_if(set.begin(), set.end(), [&](const WorkshopFolder& known) { return known.item >= item; });
    // A known item takes a new folder even when the set is full; the limit holds back only new
    // items.
    if (place != set.end() && place->item == item) {
        if (!FS_PathsDiffer(place->folder, folder)) return kWorkshopUnchanged;
        place->folder = folder;
    } else if (set.size() == kMaxWorkshopItems) {
        Com_ConsolePrintf("^3WARNING: Workshop install limit (%d) reached.\n", kMaxWorkshopItems);
        return kWorkshopRefused;
    } else {
        set.insert(place, {item, std::string(folder)});
    }
    return kWorkshopAdded;
}

void FS_BeginWorkshopMounts() { staged.emplace(); }

void FS_AbortWorkshopMounts() { staged.reset(); }

bool FS_CommitWorkshopMounts() {
    if (!staged) return false;
    // Both sets are sorted, so the order of registration makes no difference. An item that was not
    // registered again since the begin is gone after this.
    const bool same = std::equal(staged->begin(), staged->end(), subscribed.begin(), subscribed.end(),
                                 [](const WorkshopFolder& a, const WorkshopFolder& b) {
                                     return a.item == b.item && !FS_PathsDiffer(a.folder, b.folder);
                                 });
    subscribed = std::move(*staged);
    staged.reset();
    return !same;
}

std::vector<WorkshopFolder> FS_WorkshopFolders() {
    FolderSet all = downloaded;
    for (const WorkshopFolder& folder : subscribed) {
        const auto sameItem = [&](const WorkshopFolder& other) { return other.item == folder.item; };
        // An item in both sets is listed once, with its downloaded folder.
        if (std::none_of(downloaded.begin(), downloaded.end(), sameItem)) all.push_back(folder);
    }
    return all;
}

void FS_ForgetWorkshopFolders() {
    subscribed.clear();
    downloaded.clear();
    staged.reset();
}
