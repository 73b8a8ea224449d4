#pragma once

#include "engine/common/files/pak/zip_directory.h"

/// A member's own bytes, read through the archive, which it takes over. Damage is reported on the console and ends
/// the reading; whoever reads from start to end also has the checksum verified. Null when it cannot be opened.
std::unique_ptr<ByteSource> Zip_OpenMember(std::unique_ptr<ByteSource> archive, const ZipEntry& entry);
