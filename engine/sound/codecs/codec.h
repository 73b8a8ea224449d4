#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/sound/pcm.h"

// Decodes WAV and Ogg Vorbis files. A name that fails under one extension is tried under the other.

/// An open sound file.
class SoundStream {
public:
    virtual ~SoundStream() = default;

    /// Decodes the next values in the format of `info`. Returns the bytes written: fewer than asked only at the end.
    virtual size_t Read(std::span<uint8_t> out) = 0;

    SoundInfo info;
};

/// A whole file. What the file promised and did not hold is silence.
struct DecodedSound {
    SoundInfo info;
    std::vector<uint8_t> bytes;

    PcmView View() const { return {info, bytes.data()}; }
};

/// Null on failure.
std::unique_ptr<SoundStream> SoundCodec_OpenStream(const char* name);
std::optional<DecodedSound> SoundCodec_Load(const char* name);
