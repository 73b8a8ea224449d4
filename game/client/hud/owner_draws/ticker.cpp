#include <algorithm>

#include "base/text/text.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/text.h"
#include "game/client/state/state.h"

namespace {

/// The ticker moves one unit per step, and steps at most this often.
constexpr int kStepTime = 10;
constexpr float kEdgeMargin = 2;
constexpr float kBaselineRaise = 3;

/// Where the spectators' names run. The list is drawn twice while its end and its start are both in view.
struct Ticker {
    float scrollX;
    float secondX;
    bool secondShown;
    int offset;  ///< The characters that have run off the left edge.
    int lastStep;
};
Ticker ticker;

/// Draws at most `limit` characters, 0 for all, up to `maxX`. Where the text ended, or 0 when it met the edge.
float CG_DrawClippedText(float x, float y, float scale, const Color& colour, const char* text, int limit, float maxX) {
    char part[kMaxStringChars];
    B_strncpyz(part, text);
    if (limit > 0 && static_cast<size_t>(limit) < sizeof(part)) part[limit] = '\0';
    const float end = x + static_cast<float>(CG_WidthOfText(part, scale));
    float stop = maxX;
    CG_DrawTextClipped(stop, x, y, scale, colour, part);
    return end <= maxX ? end : 0;
}

void Restart(float x) {
    ticker.offset = 0;
    ticker.scrollX = x + 1;
    ticker.secondShown = false;
}

void Step(float left, float right, float scale) {
    // A new level starts the clock afresh.
    const int sinceStep = cg.time - ticker.lastStep;
    if (sinceStep >= 0 && sinceStep < kStepTime) return;
    ticker.lastStep = cg.time;
    const SpectatorList& list = cg.spectators;
    if (ticker.scrollX > left + kEdgeMargin) {
        ticker.scrollX -= 1;
        if (ticker.secondShown) ticker.secondX -= 1;
    } else if (ticker.offset < list.length) {
        const char first[2] = {list.text[ticker.offset], '\0'};
        ticker.scrollX += static_cast<float>(CG_WidthOfText(first, scale, 1));
        ++ticker.offset;
    } else {
        ticker.offset = 0;
        ticker.scrollX = ticker.secondShown ? ticker.secondX : right;
        ticker.secondShown = false;
    }
}

}  // namespace

void CG_DrawSpectatorTicker(const OwnerDrawCall& call) {
    SpectatorList& list = cg.spectators;
    if (list.length <= 0) return;
    const float left = call.rect.x;
    const float right = call.rect.x + call.rect.w - kEdgeMargin;
    if (list.scroll == -1) {
        Restart(left);
        list.scroll = 0;
    }
    if (list.length < ticker.offset) Restart(left);
    Step(left, right, call.scale);

    const float y = call.rect.y + call.rect.h - kBaselineRaise;
    const float end =
        CG_DrawClippedText(ticker.scrollX, y, call.scale, call.colour, list.text + ticker.offset, 0, right);
    if (ticker.secondShown) {
        CG_DrawClippedText(ticker.secondX, y, call.scale, call.colour, list.text, ticker.offset, right);
    } else if (end != 0 && end < right) {
        ticker.secondShown = true;
        ticker.secondX = right;
    }
}
