/*
 * Reads WAV files of 8, 16 or 24-bit integers or 32-bit floats, and delivers the wider two as
 * 16-bit values. ReadHeader walks the chunks forward from the start, first to the format and then
 * to the data, and leaves the file position at the first sample. Read continues from that
 * position, so nothing else may move it in between. It copies narrow samples directly and sends
 * wide ones through ReadConverted.
 */
#include <algorithm>
#include <array>

#include "base/bytes/byte_reader.h"
#include "engine/common/print.h"
#include "engine/sound/codecs/formats.h"

namespace {

constexpr int kRiffHeaderSize = 12;
constexpr int kChunkHeaderSize = 8;
constexpr int kPlainFormatSize = 16;
constexpr int kExtensibleFormatSize = 40;
constexpr int kSubFormatOffset = 24;
constexpr size_t kConversionPiece = 12288;

enum FormatTag { kTagInteger = 1, kTagFloat = 3, kTagExtensible = 0xFFFE };

bool IsSupported(int tag, int bits) {
    if (tag == kTagInteger) {
        if (bits == 8 || bits == 16 || bits == 24) return true;
        Com_ConsolePrintf("^1ERROR: %d bit PCM sound is not supported\n", bits);
    } else if (tag == kTagFloat) {
        if (bits == 32) return true;
        Com_ConsolePrintf("^1ERROR: %d bit float sound is not supported\n", bits);
    } else {
        Com_ConsolePrintf("^1ERROR: unsupported WAV format tag %d (only PCM and IEEE float are supported)\n", tag);
    }
    return false;
}

/// Takes one float or one 24-bit value.
int16_t Wav_ConvertSample(ByteReader& stored, size_t storedWidth) {
    // The width alone tells the two apart, because IsSupported admits 32 bits for floats only.
    if (storedWidth == sizeof(float)) {
        const float value = stored.F32();
        // The cast truncates, so 0.5 becomes 16383, while 1.5 is clamped and becomes 32767.
        // Casting NaN to an integer is undefined, hence the separate 0.
        return __builtin_isnan(value) ? 0 : static_cast<int16_t>(B_ClampFloat(-1, 1, value) * INT16_MAX);
    }
    // The lowest byte is stored first and is dropped: 0x123456 becomes 0x1234.
    stored.Skip(1);
    return stored.I16();
}

class WavStream final : public FileSoundStream {
public:
    using FileSoundStream::FileSoundStream;

    bool ReadHeader() override;
    size_t Read(std::span<uint8_t> out) override;

private:
    bool Skip(int64_t count);
    /// The length of the next chunk of that name, whose contents come next in the file; negative when there is none.
    int32_t Wav_FindChunk(uint32_t name);
    bool Wav_ReadFormat();
    size_t ReadConverted(std::span<uint8_t> out);

    size_t storedWidth_ = 0;  ///< Wider values than the stream's are converted.
    uint64_t remaining_ = 0;  ///< Decoded bytes.
};

bool WavStream::Skip(int64_t count) {
    if (count > length_ - FS_TellHandle(file_.Handle())) return false;
    return count == 0 || FS_Seek(file_.Handle(), static_cast<int>(count), kSeekCurrent) >= 0;
}

int32_t WavStream::Wav_FindChunk(uint32_t name) {
    std::array<uint8_t, kChunkHeaderSize> bytes;
    while (ReadFile(bytes) == bytes.size()) {
        ByteReader header(bytes);
        const uint32_t found = header.U32();
        const int32_t length = header.I32();
        if (length < 0) {
            Com_ConsolePrintf("^3WARNING: Negative chunk length\n");
            break;
        }
        if (found == name) return length;
        // Chunks are padded to an even size, so 5 bytes are skipped as 6. Aligning in 64 bits
        // keeps a length of INT32_MAX from overflowing.
        if (!Skip(B_AlignUp<int64_t>(length, 2))) break;
    }
    return -1;
}

bool WavStream::Wav_ReadFormat() {
    const int32_t length = Skip(kRiffHeaderSize) ? Wav_FindChunk(B_FourCC("fmt ")) : -1;
    std::array<uint8_t, kExtensibleFormatSize> bytes;
    // A missing chunk gives -1, which is clamped to 0 bytes, so the check below catches it
    // together with a chunk that is too short.
    const size_t count = ReadFile(std::span(bytes).first(std::clamp(length, 0, kExtensibleFormatSize)));
    if (count < kPlainFormatSize) {
        Com_ConsolePrintf("^1ERROR: Couldn't find \"fmt\" chunk\n");
        return false;
    }
    // Passes over what was not read and the padding: of 50 bytes 40 were read and 10 are skipped,
    // of 17 bytes all were read and 1 is skipped.
    Skip(B_AlignUp<int64_t>(length, 2) - count);

    ByteReader format(bytes);
    int tag = format.U16();
    info.channels = format.U16();
    info.rate = format.I32();
    format.Skip(sizeof(uint32_t) + sizeof(uint16_t));  // Bytes per second and per frame.
    const int bits = format.U16();
    // An extensible header keeps the real tag at the start of its sub-format, which is in the
    // buffer for certain only when all 40 bytes were read.
    if (tag == kTagExtensible && count == kExtensibleFormatSize) {
        format.Seek(kSubFormatOffset);
        tag = format.U16();
    }
    if (!IsSupported(tag, bits)) return false;
    if (info.channels == 0 || info.rate <= 0) {
        Com_ConsolePrintf("^1ERROR: invalid WAV channel count or sample rate\n");
        return false;
    }
    storedWidth_ = bits / 8;
    info.width = std::min(bits / 8, 2);
    return true;
}

bool WavStream::ReadHeader() {
    if (!Wav_ReadFormat()) return false;
    const int32_t length = Wav_FindChunk(B_FourCC("data"));
    if (length < 0) {
        Com_ConsolePrintf("^1ERROR: Couldn't find \"data\" chunk\n");
        return false;
    }
    const int64_t held = length_ - FS_TellHandle(file_.Handle());
    if (length > held) {
        Com_ConsolePrintf("^3WARNING: %s: its data chunk claims %d bytes, but the file holds %lld\n", name_.c_str(),
                          length, static_cast<long long>(held));
    }
    // The claimed length counts even when the file holds less; Read then comes up short. The
    // division drops an incomplete last frame: 1000 bytes of 24-bit stereo make 1000 / 6 = 166
    // frames.
    info.frames = static_cast<int>(length / (storedWidth_ * info.channels));
    remaining_ = info.Bytes();
    return true;
}

size_t WavStream::Read(std::span<uint8_t> out) {
    // Ends at the data chunk's last whole frame, so that later chunks are not played as sound.
    out = out.first(static_cast<size_t>(std::min<uint64_t>(out.size(), remaining_)));
    const size_t count = storedWidth_ > sizeof(int16_t) ? ReadConverted(out) : ReadFile(out);
    remaining_ -= count;
    return count;
}

size_t WavStream::ReadConverted(std::span<uint8_t> out) {
    std::array<uint8_t, kConversionPiece> piece;
    size_t written = 0;
    while (true) {
        // The piece size divides by both 3 and 4, so a full piece never splits a value. To fill
        // 10000 bytes from 24-bit data takes 15000 stored bytes: 12288 in the first round and 2712
        // in the second.
        const size_t wanted = std::min((out.size() - written) / sizeof(int16_t) * storedWidth_, piece.size());
        ByteReader stored(ByteSpan(piece).first(ReadFile(std::span(piece).first(wanted))));
        for (; stored.Remaining() >= storedWidth_; written += sizeof(int16_t)) {
            const int16_t value = Wav_ConvertSample(stored, storedWidth_);
            std::memcpy(&out[written], &value, sizeof(value));
        }
        // A piece that is not full means that the output is complete or the file has ended. When a
        // full piece completes the output exactly, the next round asks for 0 bytes and returns
        // here.
        if (stored.Size() < piece.size()) return written;
    }
}

}  // namespace

std::unique_ptr<FileSoundStream> Wav_OpenStream(FileHandle file, int length, const char* name) {
    return std::make_unique<WavStream>(file, length, name);
}
