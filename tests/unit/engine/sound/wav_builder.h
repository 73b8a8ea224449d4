#pragma once

#include <string>
#include <string_view>

#include "base/bytes/byte_writer.h"

// Hand-made RIFF files, with whatever faults a test wants in their headers.

enum WavTag : uint16_t { kWavInteger = 1, kWavAdpcm = 2, kWavFloat = 3, kWavExtensible = 0xFFFE };

struct WavFormat {
    uint16_t tag = kWavInteger;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
};

/// A chunk whose header may claim another length than its body has.
inline std::string WavChunk(std::string_view name, std::string_view body, int64_t claimed = -1) {
    ByteWriter writer;
    writer.Text(name);
    writer.U32(static_cast<uint32_t>(claimed >= 0 ? claimed : static_cast<int64_t>(body.size())));
    writer.Text(body);
    if (claimed < 0 && body.size() % 2 == 1) writer.U8(0);
    return std::string(AsText(writer.Data()));
}

/// The 16 bytes of a plain format chunk, followed by `extra`.
inline std::string WavFormatBody(const WavFormat& format, std::string_view extra = {}) {
    ByteWriter writer;
    writer.U16(format.tag);
    writer.U16(format.channels);
    writer.U32(format.rate);
    writer.U32(format.rate * format.channels * format.bits / 8);
    writer.U16(static_cast<uint16_t>(format.channels * format.bits / 8));
    writer.U16(format.bits);
    writer.Text(extra);
    return std::string(AsText(writer.Data()));
}

/// The extension of an extensible format chunk, naming the real tag.
inline std::string WavExtension(uint16_t bits, uint16_t tag) {
    ByteWriter writer;
    writer.U16(22);
    writer.U16(bits);
    writer.U32(0);
    writer.U16(tag);
    writer.Zeros(14);
    return std::string(AsText(writer.Data()));
}

inline std::string WavFile(std::string_view chunks) {
    ByteWriter writer;
    writer.Text("RIFF");
    writer.U32(static_cast<uint32_t>(4 + chunks.size()));
    writer.Text("WAVE");
    writer.Text(chunks);
    return std::string(AsText(writer.Data()));
}

inline std::string WavFile(const WavFormat& format, std::string_view data) {
    return WavFile(WavChunk("fmt ", WavFormatBody(format)) + WavChunk("data", data));
}

template <typename Value>
std::string WavValues(std::initializer_list<Value> values) {
    ByteWriter writer;
    for (const Value value : values) writer.Bytes({reinterpret_cast<const uint8_t*>(&value), sizeof(value)});
    return std::string(AsText(writer.Data()));
}
