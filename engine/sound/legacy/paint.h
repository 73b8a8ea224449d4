#pragma once

#include "engine/sound/legacy/samples.h"

/// A frame of the mix: a 16-bit value at full volume adds itself times kPaintUnit.
struct PaintFrame {
    int64_t left;
    int64_t right;
};
constexpr int kPaintShift = 8;
constexpr int kPaintUnit = 1 << kPaintShift;

/// A stretch of the mix that is being painted.
struct PaintBlock {
    MixTime start;
    std::span<PaintFrame> frames;

    MixTime End() const { return start + std::ssize(frames); }
    PaintFrame& At(MixTime time) const { return frames[static_cast<size_t>(time - start)]; }
};

/// Volumes run from 0 to kMaxChannelVolume.
struct StereoVolume {
    int left;
    int right;

    bool Audible() const { return left != 0 || right != 0; }
};
constexpr int kMaxChannelVolume = 255;

/// A sample as it is to be painted.
struct Playback {
    LegacySample* sample = nullptr;
    StereoVolume volume = {};
    float dopplerScale = 1;  ///< At least 1: frames of the sample for each frame of output.

    bool Audible() const { return sample && sample->data && volume.Audible(); }
};

/// Adds the sample from a frame on. `masterGain` is a volume too.
void S_PaintChannel16(const Playback& playback, int firstFrame, int masterGain, std::span<PaintFrame> out);

/// Replaces the block by a sine.
void S_PaintTestTone(const PaintBlock& block);

/// Converts the block into its place in a ring of the device's format.
void S_TransferMix(const PaintBlock& block, const SoundDmaState& format, uint8_t* ring);
