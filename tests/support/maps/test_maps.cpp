/*
 * Compiles maps for tests from one shared build of the sample game's files and textures, which is
 * made on first use and kept for the whole run. Test sources are added to that same build.
 */
#include "tests/support/maps/test_maps.h"

#include "tools/datagen/pipeline/generators.h"
#include "tools/datagen/textures/textures.h"

namespace {

datagen::Build& SampleMaterials() {
    static datagen::Build build = [] {
        datagen::Build fresh = {.sources = datagen::FileSet::FromFolder(ZARN_DATA_FOLDER)};
        datagen::CopyPlainFiles(fresh);
        datagen::GenerateTextures(fresh);
        return fresh;
    }();
    return build;
}

}  // namespace

// The counter gives "test1", "test2" and so on, so that no source takes the place of an earlier
// one in the shared build.
datagen::CompiledMap BuildTestMap(std::string_view source) {
    static int count = 0;
    const std::string name = datagen::Format("test%d", ++count);
    SampleMaterials().sources.AddText("maps/" + name + ".level", source);
    return datagen::CompileMap(SampleMaterials(), name);
}

const datagen::CompiledMap& SampleMap(const std::string& name) {
    // Adding to a std::map moves no element, so references handed out earlier stay valid.
    static std::map<std::string, datagen::CompiledMap> maps;
    if (!maps.contains(name)) maps.emplace(name, datagen::CompileMap(SampleMaterials(), name));
    return maps.at(name);
}
