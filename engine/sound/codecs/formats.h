#pragma once

#include <string>

#include "engine/common/files/files.h"
#include "engine/sound/codecs/codec.h"

/// A stream that is decoded from a file, which it closes.
class FileSoundStream : public SoundStream {
public:
    FileSoundStream(FileHandle file, int length, const char* name) : file_(file), length_(length), name_(name) {}

    /// Fills in `info`. False, with the reason printed, when the file is not one of this format that can be read.
    virtual bool ReadHeader() = 0;

protected:
    size_t ReadFile(std::span<uint8_t> out) {
        const int count = FS_Read(out.data(), static_cast<int>(out.size()), file_.Handle());
        return count > 0 ? count : 0;
    }

    ScopedFile file_;
    int length_;
    std::string name_;  ///< For messages.
};

std::unique_ptr<FileSoundStream> Wav_OpenStream(FileHandle file, int length, const char* name);
std::unique_ptr<FileSoundStream> Ogg_OpenStream(FileHandle file, int length, const char* name);
