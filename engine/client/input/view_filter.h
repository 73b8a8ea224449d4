#pragma once

#include <array>

struct YawPitch {
    float yaw, pitch;

    friend constexpr bool operator==(const YawPitch&, const YawPitch&) = default;
};

/// Smooths the view. The mouse goes on moving the raw angles, and the player sees the mean of the last few of those.
class ViewAngleHistory {
public:
    static constexpr int kLargestWindow = 31;

    /// Forgets everything, and stops filtering.
    void Reset(YawPitch view);
    /// Something other than the mouse has turned the view: the whole history turns with it.
    void Rebase(YawPitch view);

    /// Starts a step of the mouse that averages `window` positions. Returns the raw angles to add the motion to.
    YawPitch BeginStep(YawPitch view, int window);
    /// Takes the raw angles after the motion and returns those to show.
    YawPitch EndStep(YawPitch raw);

private:
    std::array<YawPitch, kLargestWindow + 1> entries_ = {};
    int head_ = 0;
    int count_ = 0;
    int window_ = 0;  ///< 0 while not filtering.
    YawPitch raw_ = {};
    YawPitch filtered_ = {};
};
