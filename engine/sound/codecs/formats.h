#pragma once

#include "engine/common/files/files.h"
#include "engine/sound/codecs/codec.h"

/// A stream that is decoded from a file, which it closes.
class FileSoundStream : public SoundStream {
public:
    FileSoundStream(FileHandle file, int length) : file_(file), length_(length) {}

    /// Fills in `info`. False when the file is not one of this format.
    virtual bool ReadHeader() = 0;

protected:
    size_t ReadFile(std::span<uint8_t> out) {
        const int count = FS_Read(out.data(), static_cast<int>(out.size()), file_.Handle());
        return count > 0 ? count : 0;
    }

    ScopedFile file_;
    int length_;
};

std::unique_ptr<FileSoundStream> Wav_OpenStream(FileHandle file, int length);
std::unique_ptr<FileSoundStream> Ogg_OpenStream(FileHandle file, int length);
