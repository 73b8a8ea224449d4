/*
 * Holds the recent deaths as rows and draws them downwards from a given point. Pushing copies both
 * names and trims the feed to the row count in the cvar; drawing drops rows past their lifetime,
 * and each row reports its height so that the next can go below it.
 */
#include "game/client/overlays/frag_feed.h"

#include <algorithm>

#include "base/math/scalar.h"
#include "base/text/text.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/text.h"
#include "game/client/hud/text/kept_text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/player_looks.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr int kLineLifetime = 2000;
constexpr int kLineFade = 200;
constexpr float kLineGap = 2;
/// A menu that puts the feed further off than this has it wrong, and the feed is not drawn.
constexpr float kFarthestFeedY = 1000000;

struct ShownName {
    char text[40];
    int team;
};

struct FragFeedEntry {
    int time;
    ShownName victim;
    ShownName killer;
    ShaderHandle icon;
    /// The line is drawn every frame while it shows, its names unchanged.
    KeptTextSize victimSize, killerSize;
};

/// The oldest first.
FixedVector<FragFeedEntry, 16> feed;

// The text is copied, so the caller's pointer need not outlive the call; a name of more than 39
// characters is cut.
ShownName Shown(FragFeedName player) {
    ShownName name = {.team = player.team};
    B_strncpyz(name.text, player.name);
    // The team's colour says more than the player's own.
    if (CG_IsTeamGame()) CG_StripColours(name.text);
    return name;
}

/// Gives the line's height.
float DrawLine(FragFeedEntry& entry, float x, float y, float scale) {
    // Opaque until 200 ms are left: at age 1900 the alpha is 100 / 200 = 0.5.
    const float alpha = B_ClampFloat(0, 1, static_cast<float>(kLineLifetime - (cg.time - entry.time)) / kLineFade);
    const auto drawName = [&](const ShownName& name, float left) {
        CG_DrawStyledText(left, y, scale, CG_TeamTextColor(name.team).WithAlpha(alpha), name.text, kHudTextShadow);
    };
    const float height = static_cast<float>(entry.victimSize.HeightOf(entry.victim.text, scale));
    // Without a killer x stays where it is, so the icon and the victim move to the start of the
    // line.
    if (entry.killer.text[0]) {
        drawName(entry.killer, x);
        x += static_cast<float>(entry.killerSize.WidthOf(entry.killer.text, scale));
    }
    if (entry.icon) {
        const Color tint = kColorWhite.WithAlpha(alpha);
        CG_SysSetDrawColour(&tint);
        CG_DrawPicVirtual(x + height / 2, y - height, height, height, entry.icon);
        CG_SysSetDrawColour(nullptr);
    }
    // The icon has half a height of space on either side: at height 10 it spans 5 to 15 and the
    // name starts at 20.
    drawName(entry.victim, x + 2 * height);
    return height;
}

}  // namespace

void CG_PushFragFeed(FragFeedName victim, FragFeedName killer, ShaderHandle icon) {
    // Room is made before the push; the loop below then applies the player's limit, and a limit of
    // 0 removes even the new line.
    if (feed.full()) feed.erase_at(0);
    feed.push_back({.time = cg.time, .victim = Shown(victim), .killer = Shown(killer), .icon = icon});
    while (static_cast<int>(feed.size()) > std::max(cg_obituaryRowSize.integer, 0)) feed.erase_at(0);
}

void CG_DrawFragFeed(float x, float y, float scale) {
    // Written as a negated test because a y that is not a number fails every comparison and so is
    // refused too.
    if (!(B_AbsFloat(y) <= kFarthestFeedY)) return;
    while (!feed.empty() && cg.time - feed[0].time > kLineLifetime) feed.erase_at(0);
    CG_SelectHudFont(kHudFontNormal);
    for (FragFeedEntry& entry : feed) y += DrawLine(entry, x, y, scale) + kLineGap;
}

void CG_ClearFragFeed() { feed.clear(); }
