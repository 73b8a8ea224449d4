#pragma once

#include "tools/datagen/pipeline/build.h"

namespace datagen {

/// Packs the HTML menus under "web/menus/" into web.pak and the settings overlay under "web/overlay/" into
/// zarn-web.pak, for the install's folder.
void GenerateWebPacks(Build& build);

}  // namespace datagen
