#pragma once

#include <cstdint>

/// Stands for the key of a button that was pressed by typing its command.
constexpr int kTypedKey = -1;

/// A "+command": up to two keys hold it, and it measures for how long.
class ButtonState {
public:
    bool Active() const { return active_; }

    /// False when two other keys hold it already. `time` is 0 when it is unknown.
    bool Press(int key, uint32_t time);
    /// Without a time, half a frame is counted.
    void Release(int key, uint32_t time, uint32_t frameMsec);
    /// Lets go whatever holds it, and counts nothing.
    void ForceRelease();

    /// How much of the frame that ends at `now` it was held for, in 0..1. Starts the count afresh.
    float TakeHeldFraction(uint32_t now, uint32_t frameMsec);
    /// Whether it is held, or was at any time since the last call.
    bool TakePress();
    void ForgetHistory();

private:
    void AddHeldTime(uint32_t msec);

    int keys_[2] = {};  ///< 0 is a free place.
    uint32_t downTime_ = 0;
    uint32_t heldMsec_ = 0;
    bool active_ = false;
    bool wasPressed_ = false;
};
