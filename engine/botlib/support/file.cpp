/*
 * Ties a handle of the host's file system to an object's lifetime, and turns the host's byte
 * counts and seek result into plain success or failure.
 */
#include "engine/botlib/support/file.h"

#include "abi/common/files.h"
#include "engine/botlib/support/host.h"

BotFile::BotFile(const char* path, Access access) {
    const int length = BotLib_Host().FileOpen(path, &handle_, access == Access::kRead ? kFileRead : kFileWrite);
    // A failed open or a negative result counts as length 0.
    length_ = IsOpen() && length > 0 ? length : 0;
}

BotFile::~BotFile() {
    if (IsOpen()) BotLib_Host().FileClose(handle_);
}

bool BotFile::Read(void* buffer, int length) {
    // An empty read succeeds without asking the host.
    return length == 0 || BotLib_Host().FileRead(buffer, length, handle_) == length;
}

bool BotFile::Write(ByteSpan bytes) {
    const int length = static_cast<int>(bytes.size());
    return length == 0 || BotLib_Host().FileWrite(bytes.data(), length, handle_) == length;
}

bool BotFile::Seek(int offsetFromStart) { return BotLib_Host().FileSeek(handle_, offsetFromStart, kSeekStart) == 0; }
