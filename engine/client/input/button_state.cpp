/*
 * Tracks which keys hold a button and adds up the held time, which is paid out once per frame as a
 * fraction. Time starts with the first key and ends with the last.
 */
#include "engine/client/input/button_state.h"

#include <algorithm>
#include <iterator>
#include <utility>

bool ButtonState::Press(int key, uint32_t time) {
    // A repeated press of the same key must not take the second place.
    if (std::ranges::count(keys_, key)) return true;
    int* place = std::ranges::find(keys_, 0);
    if (place == std::end(keys_)) return false;
    *place = key;
    if (!active_) {
        downTime_ = time;
        active_ = wasPressed_ = true;
    }
    return true;
}

void ButtonState::Release(int key, uint32_t time, uint32_t frameMsec) {
    int* place = std::ranges::find(keys_, key);
    if (place == std::end(keys_)) return;
    *place = 0;
    if (keys_[0] || keys_[1]) return;
    // With no release time, a frame of 16 ms counts as 8.
    AddHeldTime(time ? time - downTime_ : frameMsec / 2);
    ForceRelease();
}

void ButtonState::ForceRelease() {
    keys_[0] = keys_[1] = 0;
    downTime_ = 0;
    active_ = false;
}

float ButtonState::TakeHeldFraction(uint32_t now, uint32_t frameMsec) {
    if (active_) {
        AddHeldTime(downTime_ ? std::min(now - downTime_, frameMsec) : frameMsec);
        // Counting restarts here, so a later release adds only the rest.
        downTime_ = now;
    }
    const uint32_t held = std::min(std::exchange(heldMsec_, 0), frameMsec);
    return static_cast<float>(held) / static_cast<float>(frameMsec);
}

bool ButtonState::TakePress() { return std::exchange(wasPressed_, false) || active_; }

void ButtonState::ForgetHistory() {
    heldMsec_ = 0;
    wasPressed_ = false;
}

// Stops at the largest value instead of wrapping round.
void ButtonState::AddHeldTime(uint32_t msec) { heldMsec_ += std::min(msec, UINT32_MAX - heldMsec_); }
