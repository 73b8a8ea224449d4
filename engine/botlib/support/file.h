#pragma once

#include "base/bytes/byte_reader.h"

/// A file of the host's file system, open for as long as this lives.
class BotFile {
public:
    enum class Access { kRead, kWrite };

    BotFile(const char* path, Access access);
    BotFile(const BotFile&) = delete;
    BotFile& operator=(const BotFile&) = delete;
    ~BotFile();

    bool IsOpen() const { return handle_ != 0; }
    /// Of a file that is being read.
    int Length() const { return length_; }

    /// These two are false unless every byte was moved.
    bool Read(void* buffer, int length);
    bool Write(ByteSpan bytes);
    bool Seek(int offsetFromStart);

private:
    int handle_ = 0;
    int length_ = 0;
};
