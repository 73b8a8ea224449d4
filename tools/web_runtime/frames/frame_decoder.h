#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "tools/web_runtime/frames/surface.h"

// Frames are decoded on a thread of their own, so that neither the engine's thread nor the thread that reads the
// browser's messages waits for a PNG. When frames come faster than they decode, only the newest is decoded.
namespace zarn::webrt::frames {

/// What the decoding has cost, for the benchmarks and the log.
struct DecodeFigures {
    uint64_t decoded = 0;
    uint64_t skipped = 0;
    uint64_t failed = 0;
    uint64_t totalNanoseconds = 0;
};

class FrameDecoder {
public:
    explicit FrameDecoder(Surface& surface);
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    /// A frame as the browser sent it: a PNG in base64.
    void Submit(std::string encodedPng);
    DecodeFigures Figures() const;

private:
    void Run();
    void Decode(const std::string& encoded);

    Surface& surface_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::string pending_;
    bool hasPending_ = false;
    bool stopping_ = false;
    DecodeFigures figures_;
    std::vector<uint8_t> png_;
    RgbaImage image_;
    /// A copy of the frame last published, to find what the next one changes.
    RgbaImage shown_;
    std::thread thread_;
};

}  // namespace zarn::webrt::frames
