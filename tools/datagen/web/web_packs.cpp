/*
 * Packs each listed source folder into an archive of its own for the install.
 */
#include "tools/datagen/web/web_packs.h"

#include "tools/datagen/formats/web_pak_writer.h"

namespace datagen {
namespace {

struct WebPackSource {
    std::string_view folder;
    const char* packName;
};

constexpr WebPackSource kWebPacks[] = {
    {"web/menus/", "web.pak"},
    {"web/overlay/", "zarn-web.pak"},
};

FileSet FilesUnder(const FileSet& sources, std::string_view folder) {
    FileSet files;
    // Names in the pack are relative to its folder, whose closing slash goes too:
    // "web/menus/a.html" becomes "a.html".
    for (const std::string& path : sources.List(folder)) files.Add(path.substr(folder.size()), *sources.Find(path));
    return files;
}

}  // namespace

void GenerateWebPacks(Build& build) {
    for (const WebPackSource& pack : kWebPacks) {
        const FileSet files = FilesUnder(build.sources, pack.folder);
        // A folder without files adds no pack at all, rather than an empty one.
        if (files.begin() != files.end()) build.install.Add(pack.packName, WriteWebPak(files));
    }
}

}  // namespace datagen
