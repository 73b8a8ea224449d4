/*
 * Writes samples as a WAV file: the RIFF header, a format chunk for plain PCM, then the data
 * chunk.
 */
#include "tools/datagen/formats/wav_writer.h"

#include "base/bytes/byte_bits.h"
#include "base/bytes/byte_writer.h"

namespace datagen {

std::vector<uint8_t> WriteWav(std::span<const int16_t> samples, int rate) {
    constexpr uint32_t kFormatSize = 16;
    constexpr uint16_t kPcm = 1, kChannels = 1, kSampleBytes = sizeof(int16_t);

    ByteWriter file;
    file.Text("RIFF");
    const size_t sizeField = file.Size();
    file.U32(0);
    file.Text("WAVEfmt ");
    file.U32(kFormatSize);
    file.U16(kPcm);
    file.U16(kChannels);
    file.I32(rate);
    // Bytes per second: a rate of 22050 gives 44100.
    file.I32(rate * kSampleBytes);
    file.U16(kSampleBytes);
    file.U16(kSampleBytes * kByteBits);
    file.Text("data");
    file.U32(static_cast<uint32_t>(samples.size_bytes()));
    for (const int16_t sample : samples) file.I16(sample);
    // The RIFF size counts what follows the size field itself, so it is filled in once the samples
    // are written.
    file.PatchU32(sizeField, static_cast<uint32_t>(file.Size() - sizeField - sizeof(uint32_t)));
    return file.Take();
}

}  // namespace datagen
