/*
 * Does the arithmetic of the mix. S_PaintChannel16 scales sample values and adds them to 64-bit
 * sums, and S_TransferMix turns the finished sums into the device's format at their place in the
 * ring. Clipping happens only in that last step, so loud sounds can add up and cancel out
 * beforehand without loss.
 */
#include "engine/sound/legacy/paint.h"

#include <algorithm>

#include "base/math/trig.h"

namespace {

// Added to the sine's argument per frame, so the tone's pitch rises with the device's rate.
constexpr double kTestToneStep = 0.1;
constexpr float kTestToneAmplitude = 20000;

/// Walks a sample frame by frame, and begins again at its end.
class SampleCursor {
public:
    // Walks the chunk list from its head to reach the frame, which must lie inside the sample.
    SampleCursor(const LegacySample& sample, int frame) : sample_(sample), chunk_(sample.data), frame_(frame) {
        for (index_ = static_cast<size_t>(frame) * sample.channels; index_ >= SampleChunk::kValues;
             index_ -= SampleChunk::kValues) {
            chunk_ = chunk_->next;
        }
    }

    PaintFrame Next() {
        // With one channel both indices are the same, so a mono sample goes to both sides.
        const PaintFrame frame = {chunk_->values[index_], chunk_->values[index_ + sample_.channels - 1]};
        index_ += sample_.channels;
        // The sample's end is tested before the chunk's end, because a sample that exactly fills
        // its last chunk has no next chunk to go to.
        if (++frame_ == sample_.length) {
            chunk_ = sample_.data;
            index_ = frame_ = 0;
        } else if (index_ == SampleChunk::kValues) {
            chunk_ = chunk_->next;
            index_ = 0;
        }
        return frame;
    }

    // The count must be at least 1, which a Doppler scale of at least 1 ensures.
    PaintFrame AverageOfNext(int count) {
        PaintFrame sum = {};
        for (int i = 0; i < count; ++i) {
            const PaintFrame frame = Next();
            sum = {sum.left + frame.left, sum.right + frame.right};
        }
        return {sum.left / count, sum.right / count};
    }

private:
    const LegacySample& sample_;
    const SampleChunk* chunk_;
    size_t index_;
    int frame_;
};

// Clips instead of wrapping: a sum worth 40000 becomes 32767.
int16_t ToInt16(int64_t painted) {
    return static_cast<int16_t>(std::clamp<int64_t>(painted >> kPaintShift, INT16_MIN, INT16_MAX));
}

uint8_t ToByte(int64_t painted) { return static_cast<uint8_t>((ToInt16(painted) >> 8) + kByteSilence); }

/// The lowest and the highest 16-bit value give exactly -1 and 1.
float ToFloat(int64_t painted) {
    constexpr int64_t kLowest = INT16_MIN * kPaintUnit, kHighest = INT16_MAX * kPaintUnit;
    // The range is not symmetric, so its middle is -128 and half its width 8388480. A sum of 0
    // therefore gives about 0.000015 and not exactly 0.
    constexpr int64_t kMiddle = (kLowest + kHighest) / 2;
    return static_cast<float>(std::clamp(painted, kLowest, kHighest) - kMiddle) / (kHighest - kMiddle);
}

template <auto convert>
void Transfer(const PaintBlock& block, const SoundDmaState& format, uint8_t* ring) {
    auto index = static_cast<size_t>(block.start % format.frames * format.channels);
    const auto write = [&](int64_t painted) {
        const auto value = convert(painted);
        // Copies bytes because the ring is a plain byte buffer, whatever the type of the value.
        std::memcpy(ring + index * sizeof(value), &value, sizeof(value));
        if (++index == static_cast<size_t>(format.samples)) index = 0;
    };
    for (const PaintFrame& frame : block.frames) {
        write(frame.left);
        // A mono device gets the left side alone.
        if (format.channels == 2) write(frame.right);
    }
}

}  // namespace

void S_PaintChannel16(const Playback& playback, int firstFrame, int masterGain, std::span<PaintFrame> out) {
    // Both volumes at 255 give 65025, a little under full scale: a value of 1000 adds 254003,
    // which comes out as 992.
    const int64_t leftGain = playback.volume.left * masterGain;
    const int64_t rightGain = playback.volume.right * masterGain;
    const auto add = [&](PaintFrame& frame, PaintFrame value) {
        frame.left += value.left * leftGain >> kPaintShift;
        frame.right += value.right * rightGain >> kPaintShift;
    };

    SampleCursor cursor(*playback.sample, firstFrame);
    if (playback.dopplerScale == 1) {
        for (PaintFrame& frame : out) add(frame, cursor.Next());
        return;
    }
    // Carries the fraction over to the next frame: a scale of 1.5 uses up 1, 2, 1, 2 frames of the
    // sample in turn.
    float owed = 0;
    for (PaintFrame& frame : out) {
        owed += playback.dopplerScale;
        const int count = static_cast<int>(owed);
        owed -= static_cast<float>(count);
        add(frame, cursor.AverageOfNext(count));
    }
}

void S_PaintTestTone(const PaintBlock& block) {
    for (MixTime time = block.start; time < block.End(); ++time) {
        const auto value =
            static_cast<int64_t>(B_Sin(static_cast<double>(time) * kTestToneStep) * kTestToneAmplitude * kPaintUnit);
        block.At(time) = {value, value};
    }
}

void S_TransferMix(const PaintBlock& block, const SoundDmaState& format, uint8_t* ring) {
    if (format.isFloat) return Transfer<ToFloat>(block, format, ring);
    if (format.sampleBits == 16) return Transfer<ToInt16>(block, format, ring);
    Transfer<ToByte>(block, format, ring);
}
