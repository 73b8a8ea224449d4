#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "abi/common/files.h"
#include "abi/net/protocol.h"
#include "base/bytes/byte_reader.h"
#include "engine/common/files/demo_format.h"

bool CL_IsOldDemoExtension(std::string_view extension);
/// Whether a name ends as a demo of a supported protocol does.
bool CL_HasPlayableDemoExtension(const char* name);

struct DemoFileName {
    std::string path;
    int protocol;  ///< -1 when there is no such file.
};
/// The file that "demo <argument>" means. It says what it tries.
DemoFileName CL_ResolveDemoName(const char* argument);
/// Also on a pure server; kNoFile when it is missing.
FileHandle CL_OpenDemoFile(const char* path);

struct DemoRecord {
    enum class Status { kMessage, kEnd, kTruncated, kBadLength };

    Status status;
    int32_t sequence;
    int32_t length;
};
DemoRecord CL_ReadDemoRecord(FileHandle file, std::span<uint8_t, kMaxMessageBytes> message);

/// These return false after a short write.
bool CL_WriteDemoRecord(FileHandle file, int32_t sequence, ByteSpan message);
bool CL_WriteDemoEnd(FileHandle file);
