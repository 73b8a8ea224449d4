/*
 * Writes the two 32-bit integers that open a demo record, in the machine's own byte order.
 */
#include "engine/common/files/demo_format.h"

#include <array>

#include "engine/common/files/files.h"

bool Demo_WriteRecordHead(FileHandle file, int32_t sequence, int32_t length) {
    const std::array<int32_t, 2> head = {sequence, length};
    return FS_Write(head.data(), sizeof(head), file) == static_cast<int>(sizeof(head));
}
