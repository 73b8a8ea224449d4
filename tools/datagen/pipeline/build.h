#pragma once

#include "tools/datagen/formats/image.h"
#include "tools/datagen/pipeline/file_set.h"

namespace datagen {

/// What the generators read and add to.
struct Build {
    FileSet sources;  ///< The data folder.
    FileSet pak;      ///< Becomes the game's pak.
    FileSet loose;    ///< Lies beside the pak, for an operator to edit.

    /// The pictures in the pak, by their paths without the extension.
    std::map<std::string, Image> images;

    void AddImage(const std::string& name, Image image) {
        pak.Add(name + ".tga", WriteTga(image));
        images.emplace(name, std::move(image));
    }
};

}  // namespace datagen
