#pragma once

#include "base/bytes/byte_reader.h"

/// Negative values are faults of the stream itself.
enum class InflateStatus {
    kInputEnded = 2,
    kOutputFull = 1,
    kDone = 0,
    kBadBlockType = -1,
    kBadStoredLength = -2,
    kTooManyCodes = -3,
    kBadCodeLengthCode = -4,
    kNothingToRepeat = -5,
    kTooManyLengths = -6,
    kBadLiteralCode = -7,
    kBadDistanceCode = -8,
    kBadSymbol = -9,
    kDistanceTooFar = -10,
};

struct InflateResult {
    InflateStatus status;
    size_t written;
};

/// No stream grows by more than this factor.
constexpr int kMaxInflateRatio = 1032;

/// Decodes a raw stream of RFC 1951.
InflateResult Inflate(std::span<uint8_t> out, ByteSpan in);
