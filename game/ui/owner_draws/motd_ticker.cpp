#include <optional>
#include <string_view>

#include "base/math/scalar.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/owner_draws/painters.h"
#include "game/ui/screen/screen.h"
#include "game/ui/screen/text.h"

namespace {

constexpr int kStepMsec = 10;
/// In whole menu units, as are the places where the message is painted.
constexpr int kStepDistance = 2;
constexpr int kMargin = 2;
constexpr float kBaselineRise = 3;

/// The message moves left and loses characters at its front. Once its end is in the box, its beginning follows.
struct Ticker {
    size_t length;  ///< Of the message that it was started for.
    size_t dropped;
    int x;
    std::optional<int> followerX;
    int nextStepTime;
} ticker;

void Step(std::string_view message, int left, int right, float scale) {
    if (ticker.x > left) {
        ticker.x -= kStepDistance;
        if (ticker.followerX) *ticker.followerX -= kStepDistance;
    } else if (ticker.dropped < message.size()) {
        ticker.x += UI_TextWidth(&message[ticker.dropped++], scale, 1) - 1;
    } else {
        ticker.dropped = 0;
        ticker.x = ticker.followerX.value_or(right);
        ticker.followerX.reset();
    }
}

}  // namespace

void UI_DrawMotdTicker(const OwnerDrawCall& item) {
    const std::string_view message = uiBrowser.motd;
    if (message.empty()) return;
    const int right = B_FloatToInt(item.rect.x + item.rect.w - kMargin);
    if (message.size() != ticker.length) ticker = {.length = message.size(), .x = B_FloatToInt(item.rect.x + 1)};
    if (uiDisplay.realTime > ticker.nextStepTime) {
        ticker.nextStepTime = uiDisplay.realTime + kStepMsec;
        Step(message, B_FloatToInt(item.rect.x + kMargin), right, item.scale);
    }

    const auto paint = [&](int x, std::string_view text) {
        return UI_PaintTextClipped(static_cast<float>(right), static_cast<float>(x),
                                   item.rect.y + item.rect.h - kBaselineRise, item.scale, item.colour, text);
    };
    const bool endIsInBox = paint(ticker.x, message.substr(ticker.dropped));
    if (ticker.followerX) paint(*ticker.followerX, message.substr(0, ticker.dropped));
    if (ticker.dropped == 0 || !endIsInBox) {
        ticker.followerX.reset();
    } else if (!ticker.followerX) {
        ticker.followerX = right;
    }
}
