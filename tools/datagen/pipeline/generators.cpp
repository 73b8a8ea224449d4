/*
 * Holds the fixed order in which the files are made and runs it over one Build that all steps
 * share. A step that fails throws, and those after it do not run.
 */
#include "tools/datagen/pipeline/generators.h"

#include "tools/datagen/drawings/drawings.h"
#include "tools/datagen/drawings/typeface.h"
#include "tools/datagen/map/maps.h"
#include "tools/datagen/models/models.h"
#include "tools/datagen/navigation/navigation.h"
#include "tools/datagen/sounds/sounds.h"
#include "tools/datagen/textures/textures.h"
#include "tools/datagen/web/web_packs.h"

namespace datagen {
namespace {

void CopyFolder(const FileSet& sources, std::string_view folder, FileSet& target) {
    // The folder must be given with its slash, as that is cut off too: "pak/a.txt" lands in the
    // target as "a.txt".
    for (const std::string& path : sources.List(folder)) target.Add(path.substr(folder.size()), *sources.Find(path));
}

/// In order: each may use what those before it have made.
constexpr void (*kGenerators[])(Build&) = {
    CopyPlainFiles, GenerateTextures, GenerateFonts,      GenerateDrawings, GenerateModels,
    GenerateSounds, GenerateMaps,     GenerateNavigation, GenerateWebPacks,
};

}  // namespace

void CopyPlainFiles(Build& build) {
    CopyFolder(build.sources, "pak/", build.pak);
    CopyFolder(build.sources, "loose/", build.loose);
}

void RunGenerators(Build& build) {
    for (const auto generate : kGenerators) generate(build);
}

}  // namespace datagen
