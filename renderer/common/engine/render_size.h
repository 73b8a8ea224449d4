#pragma once

// The sizes a frame is drawn at: the window's, the render size that render scaling asks for, and the video size
// that supersampling doubles. Every back end takes them from here.

struct PixelSize {
    int width = 0, height = 0;

    bool operator==(const PixelSize&) const = default;
};

/// The render size is drawn at twice the capture size in each direction.
constexpr int kSupersampleFactor = 2;

/// Sets the video and capture sizes from the window's, and tells the engine how input maps onto them. Render
/// scaling and supersampling apply only to a frame drawn off-screen.
void R_ChooseRenderSize(bool offScreen);

/// The liquid snapshot at that share of the render size, never below 64 pixels.
PixelSize R_LiquidSnapshotSize(PixelSize render, float resolution);
