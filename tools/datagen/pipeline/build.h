#pragma once

#include <memory>

#include "tools/datagen/formats/image.h"
#include "tools/datagen/pipeline/file_set.h"

namespace datagen {

struct CompiledMap;

/// What the generators read and add to.
struct Build {
    FileSet sources;  ///< The data folder.
    FileSet pak;      ///< Becomes the game's pak.
    FileSet loose;    ///< Lies beside the pak, for an operator to edit.
    FileSet install;  ///< Lies in the install's folder, beside the programs: the web packs.

    /// The pictures in the pak, by their paths without the extension.
    std::map<std::string, Image> images;
    /// The maps in the pak with their brushes and entities, for the generators of the files that go with a map.
    std::vector<std::shared_ptr<const CompiledMap>> maps;

    void AddImage(const std::string& name, Image image) {
        pak.Add(name + ".tga", WriteTga(image));
        images.emplace(name, std::move(image));
    }
};

}  // namespace datagen
