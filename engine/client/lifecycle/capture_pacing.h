#pragma once

// While frames are captured, each stands for a fixed step of game time however long it takes to make.

/// The lengths of one client frame, in ms.
struct FrameTimes {
    int simulation;
    int sound;
};

/// For cl_avidemo. False when the sequence has reached its end.
bool CL_PaceScreenshotSequence(FrameTimes& times);
void CL_PaceVideoCapture(FrameTimes& times);
