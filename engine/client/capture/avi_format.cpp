/*
 * Lays out an AVI header in memory and decides how new sound is buffered. The header is built from
 * nested chunks, each of which writes a placeholder size, runs its body and then patches the size.
 * Frames, sound and index are not part of the buffer, so their sizes are added from the totals.
 * The fields have fixed widths, which lets a header with final totals overwrite an earlier one for
 * the same format.
 */
#include "engine/client/capture/avi_format.h"

#include <algorithm>

namespace {

constexpr uint32_t kHasIndex = 0x10;
constexpr uint32_t kInterleaved = 0x100;
constexpr int32_t kDefaultQuality = -1;
constexpr uint32_t kBitmapInfoSize = 40;
constexpr uint16_t kBitsPerPixel = 24;
constexpr uint16_t kWavePcm = 1, kWaveFloat = 3;
constexpr size_t kWord = sizeof(uint32_t);

/// `beyond` is how much of the chunk lies after what `writeBody` writes.
template <typename WriteBody>
void Chunk(ByteWriter& out, std::string_view code, WriteBody writeBody, uint32_t beyond = 0) {
    out.Text(code);
    const size_t sizeField = out.Size();
    out.U32(0);
    writeBody();
    // The size leaves out the code and the size field itself. With the field at 4 and a body of 40
    // bytes, the buffer is 48 long and 48 - 4 - 4 = 40 is stored. No padding is added, so bodies
    // must have an even length.
    out.PatchU32(sizeField, static_cast<uint32_t>(out.Size() - sizeField - kWord) + beyond);
}

template <typename WriteBody>
void List(ByteWriter& out, std::string_view kind, WriteBody writeBody, uint32_t beyond = 0) {
    // The kind belongs to the body and counts in the size: an empty list has size 4.
    const auto writeList = [&] {
        out.Text(kind);
        writeBody();
    };
    Chunk(out, "LIST", writeList, beyond);
}

// Fields that a caller leaves out of the initializer are zero, as the handler and the picture size
// are for sound.
struct StreamHeader {
    std::string_view type;
    uint32_t handler;
    uint32_t scale, rate;  ///< The rate over the scale is units a second.
    uint32_t length;
    uint32_t bufferSize;
    uint32_t sampleSize;
    int width, height;
};

void WriteStreamHeader(ByteWriter& out, const StreamHeader& stream) {
    Chunk(out, "strh", [&] {
        out.Text(stream.type);
        out.U32(stream.handler);
        out.Zeros(3 * kWord);  // Flags, priority and language, initial frames.
        out.U32(stream.scale);
        out.U32(stream.rate);
        out.U32(0);  // Start.
        out.U32(stream.length);
        out.U32(stream.bufferSize);
        out.I32(kDefaultQuality);
        out.U32(stream.sampleSize);
        out.U32(0);  // Left and top.
        out.U16(static_cast<uint16_t>(stream.width));
        out.U16(static_cast<uint16_t>(stream.height));
    });
}

void WriteMainHeader(ByteWriter& out, const AviFormat& format, const AviTotals& totals) {
    // Microseconds per frame, rounded down: 30 frames a second give 33333. The frame rate must not
    // be zero.
    out.I32(1000000 / format.frameRate);
    // An upper bound for the video data per second, as if each frame were the largest.
    out.U32(static_cast<uint32_t>(format.frameRate) * totals.largestFrame);
    out.U32(0);  // Padding granularity.
    out.U32(format.indexed ? kHasIndex | kInterleaved : kInterleaved);
    out.U32(totals.videoFrames);
    out.U32(0);  // Initial frames.
    // Must agree with the number of "strl" lists that CL_WriteAVIHeader writes.
    out.U32(format.audio ? 2 : 1);
    out.U32(totals.largestFrame);
    out.I32(format.width);
    out.I32(format.height);
    out.Zeros(4 * kWord);
}

void WriteVideoStream(ByteWriter& out, const AviFormat& format, const AviTotals& totals) {
    // Zero stands for uncompressed pixels, in the stream header as well as in the bitmap header.
    const uint32_t codec = format.motionJpeg ? B_FourCC("MJPG") : 0;
    WriteStreamHeader(out, {.type = "vids",
                            .handler = codec,
                            .scale = 1,
                            .rate = static_cast<uint32_t>(format.frameRate),
                            .length = totals.videoFrames,
                            .bufferSize = totals.largestFrame,
                            .width = format.width,
                            .height = format.height});
    Chunk(out, "strf", [&] {
        out.U32(kBitmapInfoSize);
        out.I32(format.width);
        out.I32(format.height);
        out.U16(1);  // Planes.
        out.U16(kBitsPerPixel);
        out.U32(codec);
        // At 640 by 480 this is 921600 for plain pixels and 307200 for Motion JPEG.
        out.I32(format.width * format.height * (format.motionJpeg ? 1 : kBitsPerPixel / 8));
        out.Zeros(4 * kWord);
    });
}

void WriteAudioStream(ByteWriter& out, const AviFormat& format, const AviTotals& totals) {
    const MixerFormat& audio = *format.audio;
    // 16-bit stereo at 44100 Hz has blocks of 4 bytes and 176400 bytes a second. Rate over scale
    // is then 44100 blocks a second, and the length is counted in blocks too.
    const uint32_t block = format.AudioBlockSize(), bytesPerSecond = block * static_cast<uint32_t>(audio.rate);
    WriteStreamHeader(out, {.type = "auds",
                            .scale = block,
                            .rate = bytesPerSecond,
                            .length = totals.audioBytes / block,
                            .sampleSize = block});
    Chunk(out, "strf", [&] {
        out.U16(audio.floatingPoint ? kWaveFloat : kWavePcm);
        out.U16(static_cast<uint16_t>(audio.channels));
        out.I32(audio.rate);
        out.U32(bytesPerSecond);
        out.U16(static_cast<uint16_t>(block));
        out.U16(static_cast<uint16_t>(audio.bitsPerSample));
        out.U16(0);  // Nothing more follows.
    });
}

}  // namespace

ByteWriter CL_WriteAVIHeader(const AviFormat& format, const AviTotals& totals) {
    ByteWriter out;
    const auto writeFile = [&] {
        out.Text("AVI ");
        List(out, "hdrl", [&] {
            Chunk(out, "avih", [&] { WriteMainHeader(out, format, totals); });
            List(out, "strl", [&] { WriteVideoStream(out, format, totals); });
            if (format.audio) List(out, "strl", [&] { WriteAudioStream(out, format, totals); });
        });
        // Must stay last: the chunks follow the header directly in the file, and the patch below
        // finds this list's size from the end.
        List(
            out, "movi", [] {}, totals.chunkBytes);
    };
    // An index adds its 8-byte chunk header and 16 bytes for each chunk of video or sound.
    Chunk(out, "RIFF", writeFile, totals.chunkBytes + (format.indexed ? kAviChunkHeaderSize + totals.IndexBytes() : 0));
    // A stream whose length is not known gives none.
    if (!format.indexed) {
        // The RIFF size stands right behind the first code, at byte 4.
        out.PatchU32(kWord, 0);
        // The last eight bytes are the size of the "movi" list and its name, so the size is two
        // words from the end.
        out.PatchU32(out.Size() - 2 * kWord, 0);
    }
    return out;
}

size_t AviFormat::AudioBytesPerFrame() const {
    const uint64_t perSecond = uint64_t{AudioBlockSize()} * static_cast<uint64_t>(audio->rate);
    const auto frames = static_cast<uint64_t>(frameRate);
    // Adding frames - 1 rounds up: 176400 bytes a second at 11 frames give 16037, not 16036. The
    // result need not be a whole number of blocks; the intake below uses it only as a threshold.
    // Needs a format with audio.
    return static_cast<size_t>((perSecond + frames - 1) / frames);
}

AviAudioIntake CL_PlanAVIAudioIntake(const AviFormat& format, size_t waiting, size_t size) {
    // At a low frame rate a frame's worth is more than the buffer holds, so a full buffer goes out as well:
    // else it would never be written and all later sound would be cut off.
    const bool full = waiting > 0 && waiting + size > kAviAudioBufferBytes;
    // At 3 frames a second, 176400 bytes a second make 58800 per frame, which a buffer of 44100
    // never reaches; there the full buffer triggers the write. `full` asks for waiting sound, so
    // that an empty buffer is not written for it.
    AviAudioIntake intake = {.writeWaitingFirst = waiting >= format.AudioBytesPerFrame() || full, .kept = size};
    const size_t stillWaiting = intake.writeWaitingFirst ? 0 : waiting;
    // True only when the new sound alone exceeds the buffer, since waiting sound that leaves too
    // little room has just been sent out.
    if (stillWaiting + size > kAviAudioBufferBytes) {
        // The room that is left, in whole samples, or the rest of the stream would be out of step.
        const size_t room = kAviAudioBufferBytes - stillWaiting;
        intake.truncated = true;
        // With blocks of 8 bytes, 44100 leaves a remainder of 4, so 44096 bytes are kept.
        intake.kept = room - room % format.AudioBlockSize();
    }
    return intake;
}
