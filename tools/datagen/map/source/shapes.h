#pragma once

#include "tools/datagen/map/source/frame.h"
#include "tools/datagen/map/source/map_source.h"
#include "tools/datagen/script/script.h"

namespace datagen {

/// Where the commands that make shapes put them.
struct ShapeTarget {
    MaterialLibrary& materials;
    const Frame& frame;
    std::vector<Brush>& brushes;
};

/// Runs box, ramp, stairs, prism or hull. False for any other command.
bool TryShapeCommand(ShapeTarget target, Command& command);

/// These read their arguments from a command.
void AddBox(ShapeTarget& target, Command& command);
Brush ReadVolume(const Frame& frame, Command& command);
Patch ReadPatch(MaterialLibrary& materials, const Frame& frame, Command& command);
/// The material that an option names, or `fallback`.
const Material* OptionalMaterial(MaterialLibrary& materials, Command& command, std::string_view key,
                                 const Material* fallback = nullptr);

}  // namespace datagen
