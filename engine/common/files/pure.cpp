/*
 * Restricts which files may be read to the paks a server lists, and exchanges lists of paks
 * between servers and clients. The pure list and the referenced list are set from parallel texts
 * of checksums and names, and paks are matched to them by checksum. While a pure list is set and
 * not suspended, FS_ReadableNodes and FS_LooseFileIsReadable narrow what can be found. A client
 * proves which paks it used with FS_BuildPureReport, which FS_CheckPureReport verifies; both sides
 * need the same checksum feed.
 */
#include "engine/common/files/pure.h"

#include <algorithm>
#include <cstring>

#include "base/bytes/byte_writer.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/path.h"
#include "engine/common/files/files.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/handles.h"
#include "engine/common/files/paths.h"
#include "engine/common/files/search_path.h"
#include "engine/common/print.h"
#include "engine/common/util/names.h"
#include "engine/common/util/wildcard.h"

namespace {

/// Loose files that give no advantage, and that a player needs on any server.
constexpr std::string_view kHarmlessPatterns[] = {"*.cfg", "*.txt", "*.dat", "*.dm_*"};
constexpr size_t kLongestReportWord = sizeof(" -2147483648") - 1;

struct ListedPak {
    int checksum;
    std::string name;
};

std::vector<ListedPak> purePaks;
std::vector<ListedPak> referencedPaks;
// Counts nested suspensions, so two calls of FS_SuspendPure need two of FS_ResumePure. The pure
// list itself is untouched and may be replaced meanwhile.
int suspensions;

std::vector<ListedPak> ParseList(std::string_view checksums, std::string_view names) {
    std::vector<ListedPak> paks;
    // The checksums set the length of the list. A checksum without a name gets an empty one, and
    // surplus names are ignored.
    for (std::string_view word; !(word = Com_TakeWord(checksums)).empty();) {
        paks.push_back({static_cast<int>(B_TextToInt64(word)), std::string(Com_TakeWord(names))});
    }
    return paks;
}

template <typename Predicate>
SearchPathNode* FindPak(Predicate matches) {
    for (SearchPathNode& node : FS_SearchPath()) {
        if (node.pak && matches(node)) return &node;
    }
    return nullptr;
}

// The first match in the search path wins, and null means that no such pak is loaded.
SearchPathNode* PakWithChecksum(int checksum) {
    return FindPak([&](const SearchPathNode& node) { return node.checksum == checksum; });
}

/// A blank would split a name in a list, and the rest cannot travel in an info string.
std::string WireName(const SearchPathNode& node) {
    std::string name = node.name;
    // strchr also finds the closing zero of its text, so a zero byte in the name is replaced too.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return std::strchr(" @;\"\\%", c) || !B_IsPrintable(c); }, '_');
    return name;
}

// Accepts a pak's wire name as well as its own, because whoever got the name from a list knows
// only the former: both "my map.pk3" and "my_map.pk3" find the pak "my map".
SearchPathNode* PakNamed(std::string_view path) {
    return FindPak([&](const SearchPathNode& node) {
        return !FS_PathsDiffer(WireName(node) + kPakExtension, path) ||
               !FS_PathsDiffer(node.name + kPakExtension, path);
    });
}

bool IsAny(const SearchPathNode&) { return true; }

// A mod's paks count even if nothing was read from them.
bool IsReferenced(const SearchPathNode& node) { return node.usedBy != 0 || node.inMod; }

std::string ChecksumWord(const SearchPathNode& node) { return std::to_string(node.checksum); }

/// Each list has a buffer of its own, so that checksums and names can be passed to one call.
template <bool (*Wanted)(const SearchPathNode&), std::string (*Word)(const SearchPathNode&)>
const char* ListPaks() {
    static std::string list;
    list.clear();
    // Checksums and names walk the same nodes with the same filter, so the words at equal places
    // in the two lists belong to one pak.
    for (const SearchPathNode& node : FS_SearchPath()) {
        if (node.pak && Wanted(node)) Com_AppendWord(list, Word(node));
    }
    return list.c_str();
}

/// "directory/pak", one level deep, with nothing in it that could lead elsewhere or split the download list.
bool IsDownloadableName(std::string_view name) {
    std::string_view file = name;
    const std::string directory(B_TakeUntil(file, '/'));
    // The directory is tested for emptiness separately because FS_IsUnsafeDirName accepts an empty
    // name.
    return !directory.empty() && !FS_IsUnsafeDirName(directory.c_str()) && !file.empty() &&
           file.find_first_of("/\\") == file.npos && name.find_first_of("@;%") == name.npos && FS_IsSafePath(name);
}

std::string DownloadEntry(const ListedPak& pak) {
    const std::string remote = pak.name + kPakExtension;
    // An existing file is not overwritten: if "mod/map.pk3" is taken, a pak with checksum 0x1a2b
    // gives "@mod/map.pk3@mod/map.00001a2b.pk3".
    const bool taken = FS_SV_ExistsOnDisk(remote.c_str());
    const std::string local =
        taken ? pak.name + B_FormatTemp(".%08x", static_cast<unsigned>(pak.checksum)) + kPakExtension : remote;
    return '@' + remote + '@' + local;
}

// Hashes the feed and then the checksums in their order, so a changed, missing or moved word
// changes the seal. Without checksums the feed alone is hashed.
int SealOf(const std::vector<int>& keyedChecksums) {
    ByteWriter bytes;
    bytes.I32(FS_ChecksumFeed());
    for (const int checksum : keyedChecksums) bytes.I32(checksum);
    return static_cast<int>(Com_MD5Folded(bytes.Data()));
}

}  // namespace

bool FS_IsPure() { return !purePaks.empty() && suspensions == 0; }

bool FS_PakIsOnPureList(int checksum) {
    return std::any_of(purePaks.begin(), purePaks.end(),
                       [&](const ListedPak& pak) { return pak.checksum == checksum; });
}

bool FS_LooseFileIsReadable(std::string_view path) {
    const auto matches = [&](std::string_view pattern) { return Com_WildcardMatch(pattern, B_FileNamePart(path)); };
    return !FS_IsPure() || std::any_of(std::begin(kHarmlessPatterns), std::end(kHarmlessPatterns), matches);
}

// Directories come first, in the order of the search path. Under a pure list the paks follow in
// the list's order, and listed paks that are not loaded are left out. The pointers lead into the
// search path and must not outlive a change to it.
std::vector<SearchPathNode*> FS_ReadableNodes() {
    std::vector<SearchPathNode*> nodes;
    for (SearchPathNode& node : FS_SearchPath()) {
        if (!node.pak || !FS_IsPure()) nodes.push_back(&node);
    }
    if (!FS_IsPure()) return nodes;
    for (const ListedPak& pak : purePaks) {
        if (SearchPathNode* node = PakWithChecksum(pak.checksum)) nodes.push_back(node);
    }
    return nodes;
}

// Clears only the given bits of `usedBy`. A pak with no bits left drops out of the pure report,
// and out of the referenced lists unless it belongs to a mod.
void FS_ResetPakReferenceFlags(int mask) {
    for (SearchPathNode& node : FS_SearchPath()) node.usedBy &= ~mask;
}

const char* FS_ListPakChecksums() { return ListPaks<IsAny, ChecksumWord>(); }

const char* FS_ListPakNames() { return ListPaks<IsAny, WireName>(); }

const char* FS_ListReferencedChecksums() { return ListPaks<IsReferenced, ChecksumWord>(); }

const char* FS_ListReferencedNames() { return ListPaks<IsReferenced, WireName>(); }

const char* FS_ListReferencedWorkshopItems() {
    static std::string list;
    list.clear();
    uint64_t last = 0;
    for (const SearchPathNode& node : FS_SearchPath()) {
        // Only neighbours are merged: items 7, 7, 9, 7 give "7 9 7". Zero means that the node has
        // no item.
        if (node.workshopItem == 0 || node.workshopItem == last || !IsReferenced(node)) continue;
        last = node.workshopItem;
        Com_AppendWord(list, std::to_string(last));
    }
    return list.c_str();
}

void FS_SetPureList(const char* checksums, const char* names) {
    purePaks = ParseList(B_TextOrEmpty(checksums), B_TextOrEmpty(names));
}

void FS_SuspendPure() { ++suspensions; }

// Stopping at 0 matters: at -1, the next suspension would only bring the count back to 0 and leave
// the pure list in force.
void FS_ResumePure() { suspensions = std::max(suspensions - 1, 0); }

void FS_SetReferencedList(const char* checksums, const char* names) {
    referencedPaks = ParseList(B_TextOrEmpty(checksums), B_TextOrEmpty(names));
}

bool FS_IsReferencedPak(const char* systemPath) {
    const std::shared_ptr<PakRecord> pak = PakRecord::Load(systemPath, {});
    const auto same = [&](const ListedPak& listed) { return listed.checksum == pak->Checksum(); };
    // The order counts: `same` uses the pak and must not run when it is null, and IsIntact comes
    // last because it reads the whole pak.
    return pak && std::any_of(referencedPaks.begin(), referencedPaks.end(), same) && pak->IsIntact();
}

bool FS_ListMissingPaks(std::span<char> out, bool downloadForm) {
    bool missing = false;
    std::string list;
    for (const ListedPak& pak : referencedPaks) {
        // Only the checksum decides, so a pak present under another name is not missing. Retail
        // paks are left out of the download form.
        if (PakWithChecksum(pak.checksum) || (downloadForm && FS_IsRetailPak(pak.name))) continue;
        if (!IsDownloadableName(pak.name)) {
            Com_ConsolePrintf("^3WARNING: the server refers to a pak with the invalid name \"%s\"\n", pak.name.c_str());
            // An invalid name is not counted as missing, so a list of nothing else returns false.
            continue;
        }
        missing = true;
        const std::string entry = downloadForm ? DownloadEntry(pak) : pak.name + kPakExtension + '\n';
        // An entry is added whole or not at all, and the strict comparison leaves a byte for the
        // closing zero. The result is true even if entries did not fit.
        if (list.size() + entry.size() < out.size()) list += entry;
    }
    if (!out.empty()) B_strncpyz(out, list);
    return missing;
}

// Searches in the order of FS_ReadableNodes, so under a pure list only listed paks can answer. The
// outputs are optional and stay untouched when nothing is found.
bool FS_FindInPaks(const char* path, int* checksum, std::span<char> pakName) {
    const std::string name = FS_NormalizePath(path);
    for (const SearchPathNode* node : FS_ReadableNodes()) {
        if (!node->pak || !node->pak->Find(name)) continue;
        if (checksum) *checksum = node->checksum;
        if (!pakName.empty()) B_strncpyz(pakName, node->name);
        return true;
    }
    return false;
}

int FS_PakChecksumByName(const char* path) {
    const SearchPathNode* node = PakNamed(path);
    return node ? node->checksum : -1;
}

bool FS_IsRetailPak(std::string_view name) {
    if (B_HasSuffix(name, kPakExtension)) name.remove_suffix(std::strlen(kPakExtension));
    const std::string prefix = std::string(FS_BaseGameDir()) + "/pak";
    // Exactly two characters must follow the prefix. If the base directory is "base", "base/pak07"
    // fits with 8 + 2 characters and "base/pak7" does not. The size is tested first, so both cuts
    // stay within the name.
    return name.size() == prefix.size() + 2 && !FS_PathsDiffer(name.substr(0, prefix.size()), prefix) &&
           B_ParseUnsignedDecimal(name.substr(prefix.size()));
}

int FS_OpenReferencedPak(const char* path, FileHandle* handle) {
    const SearchPathNode* node = PakNamed(path);
    const bool offered = node && IsReferenced(*node);
    // A pak that is found but not referenced is treated like an absent one: both hand over a null
    // source.
    return FS_AdoptSource(offered ? FS_OpenDiskFile(node->pak->systemPath.c_str()) : nullptr, path, handle);
}

const char* FS_BuildPureReport(int room) {
    static std::string report;
    report.clear();
    std::vector<int> keyed;
    for (const SearchPathNode& node : FS_SearchPath()) {
        if (!node.pak || node.usedBy == 0) continue;
        // Keeps room for this word and the seal, 12 characters each with blank and sign. With a
        // room of 100, a word is added while the report has at most 76. Later paks are dropped,
        // and the seal covers just those that were listed.
        if (static_cast<int>(report.size() + 2 * kLongestReportWord) > room) break;
        keyed.push_back(node.pak->KeyedChecksum(FS_ChecksumFeed()));
        Com_AppendWord(report, std::to_string(keyed.back()));
    }
    Com_AppendWord(report, std::to_string(SealOf(keyed)));
    return report.c_str();
}

// Takes the last word as the seal and the others as keyed checksums. One word that is no number
// refuses the report, and so does an empty text, since even a report without paks carries a seal.
bool FS_CheckPureReport(std::string_view report) {
    std::vector<int> words;
    for (std::string_view word; !(word = Com_TakeWord(report)).empty();) {
        const std::optional<int32_t> number = B_ParseSignedDecimal(word);
        if (!number) return false;
        words.push_back(*number);
    }
    if (words.empty()) return false;
    const int seal = words.back();
    words.pop_back();

    // Computed from the paks loaded here with the current feed, so a report made under another
    // feed does not match.
    std::vector<int> known;
    for (const SearchPathNode& node : FS_SearchPath()) {
        if (node.pak) known.push_back(node.pak->KeyedChecksum(FS_ChecksumFeed()));
    }
    const auto isKnown = [&](int keyed) { return std::find(known.begin(), known.end(), keyed) != known.end(); };
    return seal == SealOf(words) && std::all_of(words.begin(), words.end(), isKnown);
}
