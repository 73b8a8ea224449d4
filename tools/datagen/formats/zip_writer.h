#pragma once

#include "tools/datagen/pipeline/file_set.h"

namespace datagen {

/// A pak. It holds no dates, so equal files give equal bytes. A member is deflated when that makes it smaller.
Bytes WriteZip(const FileSet& files);

}  // namespace datagen
