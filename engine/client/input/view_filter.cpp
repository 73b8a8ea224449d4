/*
 * Smooths yaw and pitch by averaging recent raw angles held in a ring. A step begins by bringing
 * the history into line with the current view, and ends by storing the moved raw angles and
 * returning the mean. A result that is not finite restarts the history from a given view.
 */
#include "engine/client/input/view_filter.h"

#include <algorithm>

#include "base/math/scalar.h"

namespace {

bool IsFinite(YawPitch angles) { return B_IsFinite(angles.yaw) && B_IsFinite(angles.pitch); }

}  // namespace

void ViewAngleHistory::Reset(YawPitch view) {
    *this = {};
    raw_ = filtered_ = view;
}

void ViewAngleHistory::Rebase(YawPitch view) {
    if (window_ == 0) return Reset(view);
    if (view == filtered_) return;

    const auto turn = [&](YawPitch& angles) {
        angles.yaw += view.yaw - filtered_.yaw;
        angles.pitch += view.pitch - filtered_.pitch;
        return IsFinite(angles);
    };
    // all_of stops at the first entry that fails, leaving the history partly turned, hence the
    // full reset.
    if (!std::ranges::all_of(entries_, turn) || !turn(raw_)) return Reset(view);
    filtered_ = view;
}

YawPitch ViewAngleHistory::BeginStep(YawPitch view, int window) {
    if (window == window_) {
        Rebase(view);
    } else {
        Reset(view);
        // Set after Reset, which puts the window back to 0.
        window_ = window;
    }
    return raw_;
}

YawPitch ViewAngleHistory::EndStep(YawPitch raw) {
    if (window_ > 0) {
        const int size = static_cast<int>(entries_.size());
        entries_[head_] = raw_ = raw;
        count_ = std::min(count_ + 1, window_);
        double yaw = 0, pitch = 0;
        for (int age = 0; age < count_; ++age) {
            // Adding the size keeps the index from going negative: head 1, age 2 and size 32 give
            // slot 31. Raw yaws of 0, 3 and 9 with a window of 3 show as 0, 1.5 and 4.
            const YawPitch& entry = entries_[(head_ - age + size) % size];
            yaw += entry.yaw;
            pitch += entry.pitch;
        }
        head_ = (head_ + 1) % size;
        filtered_ = {static_cast<float>(yaw / count_), static_cast<float>(pitch / count_)};
        if (IsFinite(filtered_)) return filtered_;
    }
    Reset(raw);
    return raw;
}
