#include <optional>
#include <string_view>

#include "game/ui/browser/server_list.h"
#include "game/ui/owner_draws/painters.h"
#include "game/ui/screen/screen.h"
#include "game/ui/screen/text.h"

namespace {

constexpr int kStepMsec = 10;
constexpr float kStepDistance = 2;
constexpr float kMargin = 2;
constexpr float kBaselineRise = 3;

/// The message moves left and loses characters at its front. Once its end is in the box, its beginning follows.
struct Ticker {
    size_t length;  ///< Of the message that it was started for.
    size_t dropped;
    float x;
    std::optional<float> followerX;
    int nextStepTime;
} ticker;

void Step(std::string_view message, float left, float right, float scale) {
    if (ticker.x > left) {
        ticker.x -= kStepDistance;
        if (ticker.followerX) *ticker.followerX -= kStepDistance;
    } else if (ticker.dropped < message.size()) {
        ticker.x += static_cast<float>(UI_TextWidth(&message[ticker.dropped++], scale, 1) - 1);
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
    const float right = item.rect.x + item.rect.w - kMargin;
    if (message.size() != ticker.length) ticker = {.length = message.size(), .x = item.rect.x + 1};
    if (uiDisplay.realTime > ticker.nextStepTime) {
        ticker.nextStepTime = uiDisplay.realTime + kStepMsec;
        Step(message, item.rect.x + kMargin, right, item.scale);
    }

    const auto paint = [&](float x, std::string_view text) {
        return UI_PaintTextClipped(right, x, item.rect.y + item.rect.h - kBaselineRise, item.scale, item.colour, text);
    };
    const bool endIsInBox = paint(ticker.x, message.substr(ticker.dropped));
    if (ticker.followerX) paint(*ticker.followerX, message.substr(0, ticker.dropped));
    if (ticker.dropped == 0 || !endIsInBox) {
        ticker.followerX.reset();
    } else if (!ticker.followerX) {
        ticker.followerX = right;
    }
}
