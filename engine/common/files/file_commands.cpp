/*
 * Adds the console commands that show where files come from: the search path in order, the
 * contents of a directory, and the place where a given file is found. They only read the file
 * system's state and print it.
 */
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/files/listing.h"
#include "engine/common/files/search_path.h"
#include "engine/common/print.h"

namespace {

void PathCommand() {
    Com_ConsolePrintf("Search path, first match wins:\n");
    for (const SearchPathNode& node : FS_SearchPath()) {
        if (!node.pak) {
            Com_ConsolePrintf("  %s\n", node.directory.c_str());
            continue;
        }
        // The pure list matters only while the file system is pure, so the last note is left out
        // otherwise.
        Com_ConsolePrintf("  %s (%zu files%s%s)\n", node.pak->systemPath.c_str(), node.pak->entries.size(),
                          node.foreign ? ", downloaded" : "",
                          FS_IsPure() && !FS_PakIsOnPureList(node.checksum) ? ", not on the pure list" : "");
    }
}

void DirCommand() {
    if (!Cmd_HasArgs(2, "<directory> [extension]")) return;
    const std::vector<std::string> names = FS_ListFiles(Cmd_ArgText(1), Cmd_ArgText(2));
    for (const std::string& name : names) Com_ConsolePrintf("%s\n", name.c_str());
    Com_ConsolePrintf("%zu files\n", names.size());
}

void WhichCommand() {
    if (!Cmd_HasArgs(2, "<file>")) return;
    const std::optional<FileLocation> location = FS_Locate(Cmd_ArgText(1));
    if (!location) return Com_ConsolePrintf("%s is not on the search path\n", Cmd_ArgText(1));
    // A file inside a pak has an entry, and the path of the pak is printed for it. A loose file
    // prints its own path.
    Com_ConsolePrintf("%s\n", (location->entry ? location->node->pak->systemPath : location->systemPath).c_str());
}

constexpr CommandSpec kCommands[] = {{"path", PathCommand}, {"dir", DirCommand}, {"which", WhichCommand}};

}  // namespace

void FS_AddCommands() { Cmd_AddCommands(kCommands); }
