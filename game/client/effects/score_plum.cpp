// The number that floats up from where the player scored.

#include <algorithm>

#include "base/math/trig.h"
#include "base/text/format.h"
#include "game/client/effects/effects.h"
#include "game/client/effects/local_kinds.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr int kLifetime = 4000;
/// The last share of the life, in which it fades.
constexpr float kFadeShare = 0.25f;
constexpr float kFinalHeight = 110;
constexpr float kRise = 100;
constexpr float kSway = 20;
constexpr float kDigitWidth = 8;
constexpr float kNearestToEye = 20;
/// Two plums keep this far apart in height.
constexpr float kClearance = 20;

struct ScoreColour {
    int from;
    ByteColor colour;
};

constexpr ScoreColour kScoreColours[] = {
    {50, {255, 0, 255, 255}}, {20, {0, 0, 255, 255}}, {10, {255, 255, 0, 255}},
    {2, {0, 255, 0, 255}},    {0, kByteColorWhite},
};
constexpr ByteColor kPenaltyColour = {255, 17, 17, 255};

float previousHeight;

ByteColor ColourOf(int score) {
    // The rows must stay in falling order, as the first match wins: 15 takes the row for 10, and 1
    // the row for 0. Only negative scores fall through.
    for (const ScoreColour& row : kScoreColours) {
        if (score >= row.from) return row.colour;
    }
    return kPenaltyColour;
}

}  // namespace

void CG_SpawnScorePlum(int clientNum, Vec3 origin, int score) {
    if (clientNum != cg.predicted.clientNum || !cg_scorePlums.integer) return;
    LocalEntity& plum = CG_StartLocalEntity(LocalEntityKind::kScorePlum, origin, cg.time, kLifetime);
    // `size` carries the score itself; CG_RunScorePlum reads it back to choose the colour and
    // digits.
    plum.size = static_cast<float>(score);
    plum.motion.trBase = origin;
    if (B_AbsFloat(origin.z - previousHeight) <= kClearance) plum.motion.trBase.z -= kClearance;
    // The height remembered is the one passed in, before any lowering.
    previousHeight = origin.z;
    plum.render.reType = kRefSprite;
    plum.render.radius = kDigitWidth / 2;
}

bool CG_RunScorePlum(LocalEntity& plum) {
    const float left = plum.FadeLeft();
    // `left` runs from 1 to 0, so the plum climbs from 10 to 110 above its base.
    Vec3 centre = plum.motion.trBase + kVecUp * (kFinalHeight - left * kRise);
    const Vec3 side = Normalized(Cross(cg.scene.viewOrigin - centre, kVecUp));
    // The sway is lopsided: from 10 units along `side` to 30 against it.
    centre += side * (kSway * (B_Sin(left * 2 * kPi) - 0.5f));
    // Coming this close ends the plum for good.
    if (DistanceSquared(centre, cg.scene.viewOrigin) < Square(kNearestToEye)) return false;

    const int score = B_FloatToInt(plum.size);
    refEntity& render = plum.render;
    render.shaderColor = ColourOf(score);
    // Early values go far over 255 (1020 at the start), so the fade relies on B_FloatToByte to
    // limit them. At `left` 0.125 the alpha is about half.
    render.shaderColor.a = B_FloatToByte(left / kFadeShare * UINT8_MAX);

    const std::string_view symbols = B_FormatTemp("%i", score);
    // `side` points to the viewer's left, and the loop steps right. "-12" starts 12 units left of
    // the centre. The origin is set anew each frame, so these steps do not add up.
    render.origin = centre + side * (static_cast<float>(symbols.size()) * kDigitWidth / 2);
    for (const char symbol : symbols) {
        render.customShader = cgs.media.digits[symbol == '-' ? kMinusDigit : symbol - '0'];
        CG_SysAddEntity(render);
        render.origin -= side * kDigitWidth;
    }
    return true;
}
