/*
 * Keeps two rings of network timing samples and draws them as graphs in a small box near the lower
 * right corner. CG_LagometerFrame adds one sample per call to the frame ring, and
 * CG_LagometerSnapshot adds one to the snapshot ring. CG_DrawLagometer paints both with the newest
 * sample at the right edge, and CG_UpdateAveragePing reduces the pings to the figure that is
 * printed in the box.
 */
#include <array>

#include "abi/net/protocol.h"
#include "base/text/format.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/frame/frame.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/text.h"
#include "game/client/hud/text/screen.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

// Must stay a power of two, because Slot wraps a count with a mask: count 256 lands in slot 0
// again.
constexpr int kSamples = 256;
constexpr int kDroppedSnapshot = -1;
constexpr float kBoxSize = 48;
/// The box sits this far above the bottom edge, clear of the status bar.
constexpr float kBoxRise = 144;
/// The ms that fill each graph's range.
constexpr float kFrameRangeMs = 300;
constexpr float kPingRangeMs = 900;

constexpr Color kYellow = {1, 1, 0, 1};
constexpr Color kBlue = {0, 0, 1, 1};
constexpr Color kGreen = {0, 1, 0, 1};
constexpr Color kRed = {1, 0, 0, 1};

/// Two rings of samples, newest at `count - 1`.
struct Lagometer {
    std::array<int, kSamples> frameSamples;
    int frameCount;
    std::array<int, kSamples> pings;
    std::array<int, kSamples> snapshotFlags;
    int snapshotCount;
};
Lagometer lagometer;

// Negative counts wrap as well: before the first sample, count - 1 is -1, which gives slot 255,
// still zero and so drawn as nothing.
int Slot(int count) { return count & (kSamples - 1); }

/// Sets the draw colour only when it changes.
class BarPainter {
public:
    void Bar(const Color& colour, float x, float y, float height) {
        // Compares addresses and not values, so the colours passed in must outlive the painter, as
        // the constants above do.
        if (current_ != &colour) {
            CG_SysSetDrawColour(&colour);
            current_ = &colour;
        }
        CG_SysDrawPicture(x, y, 1, height, 0, 0, 0, 0, cgs.media.white);
    }
    // Runs at the end of the inner scope in CG_DrawLagometer, before the text is drawn, so that
    // the last bar's colour does not stay set.
    ~BarPainter() { CG_SysSetDrawColour(nullptr); }

private:
    const Color* current_ = nullptr;
};

struct PixelBox {
    float x, y, width, height;
};

// A sample above zero rises from a line one third down the box, and one below zero hangs from that
// line. In a box 48 pixels high the range is 16 pixels, so 150 ms gives 8, and 300 ms or more
// fills it.
void DrawFrameGraph(const PixelBox& box, BarPainter& painter) {
    const float range = box.height / 3;
    const float scale = range / kFrameRangeMs;
    const float middle = box.y + range;
    const int columns = static_cast<int>(box.width);
    for (int age = 0; age < columns; ++age) {
        const float value = static_cast<float>(lagometer.frameSamples[Slot(lagometer.frameCount - 1 - age)]) * scale;
        const float x = box.x + box.width - static_cast<float>(age);
        if (value > 0) {
            const float height = std::min(value, range);
            painter.Bar(kYellow, x, middle - height, height);
        } else if (value < 0) {
            painter.Bar(kBlue, x, middle, std::min(-value, range));
        }
    }
}

// Uses the lower half of the box: at 48 pixels high, a ping of 450 gives a bar of 12 pixels, and a
// lost snapshot fills all 24.
void DrawSnapshotGraph(const PixelBox& box, BarPainter& painter) {
    const float range = box.height / 2;
    const float scale = range / kPingRangeMs;
    const float bottom = box.y + box.height;
    const int columns = static_cast<int>(box.width);
    for (int age = 0; age < columns; ++age) {
        const int slot = Slot(lagometer.snapshotCount - 1 - age);
        const int ping = lagometer.pings[slot];
        const float x = box.x + box.width - static_cast<float>(age);
        if (ping > 0) {
            const float height = std::min(static_cast<float>(ping) * scale, range);
            const bool delayed = lagometer.snapshotFlags[slot] & kSnapshotRateDelayed;
            painter.Bar(delayed ? kYellow : kGreen, x, bottom - height, height);
        } else if (ping == kDroppedSnapshot) {
            painter.Bar(kRed, x, bottom - range, range);
        }
    }
}

}  // namespace

void CG_LagometerFrame() { lagometer.frameSamples[Slot(lagometer.frameCount++)] = cg.time - cg.latestSnapshotTime; }

void CG_LagometerSnapshot(const SnapshotRecord* snapshot) {
    const int slot = Slot(lagometer.snapshotCount++);
    if (!snapshot) {
        // The slot keeps its old flags, which does no harm because the graph reads flags only
        // beside a positive ping.
        lagometer.pings[slot] = kDroppedSnapshot;
        return;
    }
    lagometer.pings[slot] = snapshot->ping;
    lagometer.snapshotFlags[slot] = snapshot->flags;
}

void CG_UpdateAveragePing() {
    int total = 0, count = 0;
    for (const int ping : lagometer.pings) {
        if (ping < 0) continue;
        total += ping;
        ++count;
    }
    // A ring that holds nothing but lost snapshots leaves count at 0, which must not be divided
    // by.
    cg.averagePing = count ? total / count : 0;
}

void CG_DrawLagometer() {
    if (!cg_lagometer.integer || cgs.localServer || cg.demoPlayback) return;
    const float left = cgs.screen.right + 1 - kBoxSize;
    const float top = cgs.screen.bottom + 1 - kBoxRise;
    CG_DrawPicVirtual(left, top, kBoxSize, kBoxSize, cgs.media.lagometer);
    PixelBox box = {left, top, kBoxSize, kBoxSize};
    // The bars are one pixel wide, so the box is converted to pixels here, while left and top stay
    // virtual for the text below.
    CG_VirtualToScreen(box.x, box.y, box.width, box.height);
    {
        BarPainter painter;
        DrawFrameGraph(box, painter);
        DrawSnapshotGraph(box, painter);
    }
    if (cg_nopredict.integer) {
        CG_DrawBigCharString(cgs.screen.right - 1, top, "snc", kColorWhite, 5, 10, 0,
                             kBigCharProportional | kBigCharRightAligned);
    }
    CG_DrawBigCharString(left + 1, top, B_FormatTemp("%ims", cg.averagePing), kColorWhite, 5, 10, 0,
                         kBigCharProportional);
}
