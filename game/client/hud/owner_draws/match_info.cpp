/*
 * Draws the score boxes, limits, counters and game type icon, and answers who is winning and which
 * score-dependent items are visible. Limits, names, rounds and points are parsed from
 * configstrings into info: CG_InitScoreInfo fills it once and CG_ScoreInfoConfigstring refreshes
 * one string at a time, so drawing never parses them. The two leading scores come from cgs
 * instead. CG_DrawMatchInfoOwnerDraw claims its identifiers, checks the rectangle and selects the
 * font before anything is measured. Boxes hold teams or ranked players depending on the game type.
 */
#include <array>
#include <cmath>
#include <optional>

#include "base/math/scalar.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/owner_draws/item_text.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/score_list.h"
#include "game/client/hud/text.h"
#include "game/client/hud/text/kept_text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/race_run.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

enum MatchInfoItem {
    kGameTypeIcon = 5,
    kGoverningLimit = 11,
    kFirstScoreBox = 84,
    kSecondScoreBox = 87,
    kOwnTeamRounds = 100,
    kOtherTeamRounds = 101,
    kRedPoints = 286,
    kRedRounds = 290,
    kBluePoints = 313,
    kBlueRounds = 317,
};

/// The visibility bits that the scores decide.
enum ScoreFlag : OwnerDrawFlags {
    kShowSecondLeads = 0x8000,
    kShowInDomination = 0x100,
    kShowWinning = 0x2000000,
    kShowLosing = 0x4000000,
    kShowFirstLeads = 0x8000000,
    kShowInRoundGames = 0x80000000,
};

constexpr int kMaxPlaceName = 39;

/// What the configstrings say of the scores and their limits.
struct ScoreInfo {
    int fragLimit, captureLimit, roundLimit, scoreLimit;
    char firstName[kMaxPlaceName + 1], secondName[kMaxPlaceName + 1];
    int redRounds, blueRounds;
    int redPoints, bluePoints;
    int checkpoints;
};
ScoreInfo info;

// Indexed by game type, so the order must follow the game type values. Each entry is the stem of a
// picture's file name.
constexpr const char* kGameTypeIcons[kGameTypeCount] = {"ffa", "duel", "race", "tdm", "ca", "ctf", "1f",
                                                        "ffa", "har",  "ft",   "dom", "ad", "rr"};
std::array<ShaderHandle, kGameTypeCount> gameTypeIcons;
// Kept apart from the handles so that a registration that returned 0 is not repeated on every
// frame.
std::array<bool, kGameTypeCount> gameTypeIconRegistered;

/// An empty text is 0; anything but digits after an optional sign is nothing.
std::optional<int> StrictInt(std::string_view text) {
    if (text.empty()) return 0;
    return B_ParseSignedDecimal(text);
}

// Malformed text leaves the former value standing, while an empty text sets it to 0.
void ReadStrict(int& kept, std::string_view text) {
    if (const std::optional<int> value = StrictInt(text)) kept = *value;
}

void ReadLimits() {
    const char* server = CG_ConfigString(kConfigServerInfo);
    const std::optional<int> frags = StrictInt(Info_Find(server, "fraglimit"));
    const std::optional<int> captures = StrictInt(Info_Find(server, "capturelimit"));
    const std::optional<int> rounds = StrictInt(Info_Find(server, "roundlimit"));
    const std::optional<int> score = StrictInt(Info_Find(server, "scorelimit"));
    // The limits change together or not at all: a malformed round limit also holds back a good
    // frag limit from the same string.
    if (!frags || !captures || !rounds || !score) return;
    info.fragLimit = *frags;
    info.captureLimit = *captures;
    info.roundLimit = *rounds;
    info.scoreLimit = *score;
}

int FirstScore() { return cgs.firstScore; }
int SecondScore() { return cgs.secondScore; }

bool MeasurableRect(const OwnerDrawCall& call) {
    constexpr double kLargest = 2147483648.0;
    const MenuRect& r = call.rect;
    // The bounds on x are those of a 32-bit int. Any comparison with NaN is false, so a NaN
    // position, size or scale is refused as well. Items are also refused until there is a
    // snapshot, which the code behind this check may then rely on.
    return cg.snap && r.x >= -kLargest && r.x < kLargest && B_IsFinite(r.y) && r.w >= 0 && r.w <= kLargest &&
           r.h >= 0 && r.h <= kLargest && call.scale > 0;
}

void DrawGameTypeIcon(const OwnerDrawCall& call) {
    const int type = cgs.gameType;
    // The type indexes three arrays below, so a value outside them draws nothing.
    if (!B_InRange(type, kGameTypeCount)) return;
    if (!gameTypeIconRegistered[type]) {
        gameTypeIcons[type] = CG_SysRegisterUnmippedShader(B_FormatTemp("ui/assets/hud/%s.tga", kGameTypeIcons[type]));
        gameTypeIconRegistered[type] = true;
    }
    CG_DrawPicVirtual(call.rect.x, call.rect.y, call.rect.w, call.rect.h, gameTypeIcons[type]);
}

int64_t GoverningLimit() {
    const int type = cgs.gameType;
    // A race counts down the checkpoints still to pass: 12 in all with 5 passed gives 7. Widening
    // before the subtraction keeps it from overflowing an int.
    if (type == kGameRace) return static_cast<int64_t>(info.checkpoints) - CG_RaceRun().checkpointsPassed;
    // This range relies on the order of the game types and is tested before IsRoundGame, so a type
    // within it shows the capture limit in any case.
    if (type >= kGameCaptureTheFlag && type <= kGameHarvester) return info.captureLimit;
    if (type == kGameDomination || type == kGameAttackDefend) return info.scoreLimit;
    if (IsRoundGame(type)) return info.roundLimit;
    return info.fragLimit;
}

void DrawCounter(const OwnerDrawCall& call, int64_t value) {
    CG_DrawStyledText(call.rect.x, call.rect.y, call.scale, call.colour,
                      B_FormatTemp("%lld", static_cast<long long>(value)), call.textStyle);
}

int TeamRounds(int team) {
    if (team == kTeamRed) return info.redRounds;
    if (team == kTeamBlue) return info.blueRounds;
    // Anyone outside the two teams, such as a spectator, gets 0.
    return 0;
}

/// What a score box shows.
struct ScoreBox {
    int rank;  ///< 0 for a team's box.
    int team;
    int value;
    bool hasValue;
    const char* name;
};

ScoreBox TeamScoreBox(bool second) {
    const int s1 = FirstScore(), s2 = SecondScore();
    const bool hasValue = (second ? s2 : s1) != kScoreNobody;
    // Blue comes first only when strictly ahead, so red keeps the first box in a tie or when the
    // box has no score.
    const bool blueFirst = hasValue && s1 < s2;
    // With red 3 and blue 5, blueFirst is true: the first box shows blue's 5 and the second red's
    // 3. With the scores swapped, red is first.
    const bool showsBlue = second != blueFirst;
    const char* custom = showsBlue ? cg_blueTeamName.text : cg_redTeamName.text;
    const char* name = custom;
    // The default name is used only once there is a score; before that an unset team name stays
    // empty.
    if (hasValue && !custom[0]) name = showsBlue ? "Blue Team^7" : "Red Team^7";
    return {0, showsBlue ? kTeamBlue : kTeamRed, showsBlue ? s2 : s1, hasValue, name};
}

// The viewed player takes the second box unless leading, when that box goes to the runner-up.
// Spectators see the runner-up too.
bool LocalPlayerInSecondBox() { return cg.snap && CG_ViewedTeam() != kTeamSpectator && !CG_IsWinning(); }

std::optional<ScoreBox> RankedScoreBox(bool second) {
    const int s1 = FirstScore(), s2 = SecondScore();
    if (!second) return ScoreBox{1, kTeamFree, s1, s1 != kScoreNobody, info.firstName};
    if (LocalPlayerInSecondBox()) {
        const playerState& player = cg.snap->player;
        // The stored rank starts at 0 and may carry the tie bit. Clearing the bit first turns a
        // tied rank of 4 into a shown 5.
        const int rank = (player.persistant[kPersistRank] & ~kRankTied) + 1;
        if (rank > kMaxClients) return std::nullopt;
        const ClientInfo& own = cgs.clients[CG_ViewedClient()];
        // In a race the value is a time taken from the client's record; elsewhere it is the score
        // in the snapshot.
        const int value = cgs.gameType == kGameRace ? own.score : player.persistant[kPersistScore];
        return ScoreBox{rank, kTeamFree, value, true, own.name};
    }
    if (s2 == kScoreNobody) return std::nullopt;
    // Equal scores share first place, so both boxes are then numbered 1.
    return ScoreBox{s1 == s2 ? 1 : 2, kTeamFree, s2, true, info.secondName};
}

void DrawTeamScoreBox(const OwnerDrawCall& call, const ScoreBox& box) {
    constexpr int kScoreChars = 4;
    CG_DrawStyledText(call.rect.x, call.rect.y, call.scale, call.colour, B_FormatTemp("      %s", box.name),
                      call.textStyle);
    if (!box.hasValue) return;
    const char* score = B_FormatTemp("%d", box.value);
    // Measuring and drawing get the same character limit, so the score ends at the box's right
    // edge.
    const float width = static_cast<float>(CG_WidthOfText(score, call.scale, kScoreChars));
    CG_DrawStyledText(call.rect.x + call.rect.w - width, call.rect.y, call.scale, call.colour, score, call.textStyle,
                      kScoreChars);
}

const char* BoxValueText(const ScoreBox& box, bool second) {
    if (cgs.gameType != kGameRace) return B_FormatTemp(" %d", box.value);
    const int time = box.value;
    // A zero time counts as missing only in the second box; the first prints it as 0:00.000.
    if (time == kRaceNoTime || time < 0 || (time == 0 && second)) return " -";
    constexpr int kMsPerMinute = 60000;
    // 65250 ms is 1 minute, 5 seconds and 250 ms, printed as 1:05.250.
    return B_FormatTemp(" %d:%02d.%03d", time / kMsPerMinute, time % kMsPerMinute / 1000, time % 1000);
}

/// A ranked box's texts and widths as last printed and measured: they change with the scores, and the box is drawn
/// every frame.
struct KeptRankedBox {
    KeptNumbersText<1, 16> rank, value;
    KeptTextSize rankWidth, valueWidth, ellipsisWidth;
};
// One entry for each box, indexed by second, so the two do not overwrite each other's texts every
// frame.
std::array<KeptRankedBox, 2> keptRankedBoxes;

const char* BoxValueText(KeptRankedBox& kept, const ScoreBox& box, bool second) {
    // Only plain scores use the kept text; race times are formatted anew on each call.
    if (cgs.gameType != kGameRace) return kept.value.Print(" %d", box.value);
    return BoxValueText(box, second);
}

void DrawRankedScoreBox(const OwnerDrawCall& call, const ScoreBox& box, bool second) {
    const float x = call.rect.x, y = call.rect.y;
    KeptRankedBox& kept = keptRankedBoxes[second];
    const char* rank = kept.rank.Print("%d. ", box.rank);
    CG_DrawStyledText(x, y, call.scale, call.colour, rank, call.textStyle);
    char value[48];
    B_strncpyz(value, BoxValueText(kept, box, second));
    const float rankWidth = static_cast<float>(kept.rankWidth.WidthOf(rank, call.scale));
    const float valueWidth = static_cast<float>(kept.valueWidth.WidthOf(value, call.scale));
    const float ellipsis = static_cast<float>(kept.ellipsisWidth.WidthOf("...", call.scale));
    const float nameX = x + rankWidth;
    // The name gets what the rank, the value and an ellipsis leave over. With x 10, w 200 and
    // widths 20, 30 and 10, the name starts at 30 and is clipped at 170, and the value runs from
    // 180 to 210, the box's right edge.
    float limit = nameX + std::trunc(call.rect.w - rankWidth - valueWidth - ellipsis);
    const float valueX = limit + ellipsis;
    CG_DrawTextClipped(limit, nameX, y, call.scale, call.colour, box.name);
    // The value is drawn fully opaque, whatever the alpha of the item's colour.
    CG_DrawStyledText(valueX, y, call.scale, Color::FromRgb(call.colour.Rgb(), 1), value, call.textStyle);
}

/// The team games put the teams in the boxes; the others their first places.
bool HasTeamBoxes() { return CG_IsTeamGame() && cgs.gameType != kGameRedRover; }

/// What the first or the second box shows; nothing for a ranked box without a score.
std::optional<ScoreBox> CG_ScoreBoxInfo(bool second) {
    if (HasTeamBoxes()) return TeamScoreBox(second);
    // RankedScoreBox returns a first box even without a score, so the empty case has to be caught
    // here.
    if (!second && FirstScore() == kScoreNobody) return std::nullopt;
    return RankedScoreBox(second);
}

void CG_DrawScoreBox(const OwnerDrawCall& call, bool second) {
    const std::optional<ScoreBox> box = CG_ScoreBoxInfo(second);
    // Reading the box unchecked is sound because TeamScoreBox returns one in every case.
    if (HasTeamBoxes()) return DrawTeamScoreBox(call, *box);
    if (box) return DrawRankedScoreBox(call, *box, second);
    // The first place is always numbered, even before anybody scores.
    if (!second) CG_DrawStyledText(call.rect.x, call.rect.y, call.scale, call.colour, "1.", call.textStyle);
}

// Must list the same identifiers as the switch in CG_DrawMatchInfoOwnerDraw: one missing here is
// passed on to the other routines and its case is never reached.
bool IsMatchInfoItem(int item) {
    switch (item) {
        case kGameTypeIcon:
        case kGoverningLimit:
        case kFirstScoreBox:
        case kSecondScoreBox:
        case kOwnTeamRounds:
        case kOtherTeamRounds:
        case kRedPoints:
        case kRedRounds:
        case kBluePoints:
        case kBlueRounds: return true;
        default: return false;
    }
}

}  // namespace

void CG_InitScoreInfo() {
    // Cleared first because malformed strings keep the old value, which would otherwise carry over
    // from an earlier match.
    info = {};
    for (int index : {kConfigServerInfo, kConfigFirstName, kConfigSecondName, kConfigRedAlive, kConfigBlueAlive,
                      kConfigRedPoints, kConfigBluePoints, kConfigRacePointCount}) {
        CG_ScoreInfoConfigstring(index);
    }
}

void CG_ScoreInfoConfigstring(int index) {
    const char* text = CG_ConfigString(index);
    switch (index) {
        case kConfigServerInfo: ReadLimits(); break;
        case kConfigFirstName: B_strncpyz(info.firstName, text); break;
        case kConfigSecondName: B_strncpyz(info.secondName, text); break;
        case kConfigRedAlive: ReadStrict(info.redRounds, text); break;
        case kConfigBlueAlive: ReadStrict(info.blueRounds, text); break;
        case kConfigRedPoints: ReadStrict(info.redPoints, text); break;
        case kConfigBluePoints: ReadStrict(info.bluePoints, text); break;
        case kConfigRacePointCount: ReadStrict(info.checkpoints, text); break;
        // Other indexes are ignored, so a caller may pass on any changed configstring.
        default: break;
    }
}

// Points into info, so the text changes in place when the configstring does; copy it to keep it.
const char* CG_PlaceName(bool second) { return second ? info.secondName : info.firstName; }

bool CG_DrawMatchInfoOwnerDraw(const OwnerDrawCall& call) {
    if (!IsMatchInfoItem(call.ownerDraw)) return false;
    // The identifier is known even if it cannot be drawn, so true stops the dispatcher from trying
    // others.
    if (!MeasurableRect(call)) return true;
    CG_SelectHudFont(kHudFontNormal);
    const int type = cgs.gameType;
    const bool pointGame = type == kGameDomination || type == kGameAttackDefend;
    switch (call.ownerDraw) {
        case kGameTypeIcon: DrawGameTypeIcon(call); break;
        case kGoverningLimit: {
            const char* text = B_FormatTemp("%lld", static_cast<long long>(GoverningLimit()));
            const float width = static_cast<float>(CG_WidthOfText(text, call.scale));
            CG_DrawStyledText(CG_PlacedX(call.rect.x, width, call.alignment), call.rect.y, call.scale, call.colour,
                              text, call.textStyle);
            break;
        }
        case kFirstScoreBox: CG_DrawScoreBox(call, false); break;
        case kSecondScoreBox: CG_DrawScoreBox(call, true); break;
        // Points appear only in Domination and Attack and Defend, and the round counters below
        // only in round games; elsewhere the items stay blank.
        case kRedPoints:
            if (pointGame) DrawCounter(call, info.redPoints);
            break;
        case kBluePoints:
            if (pointGame) DrawCounter(call, info.bluePoints);
            break;
        case kRedRounds:
            if (IsRoundGame(type)) DrawCounter(call, info.redRounds);
            break;
        case kBlueRounds:
            if (IsRoundGame(type)) DrawCounter(call, info.blueRounds);
            break;
        case kOwnTeamRounds:
            if (IsRoundGame(type)) DrawCounter(call, TeamRounds(CG_ViewedTeam()));
            break;
        case kOtherTeamRounds:
            if (IsRoundGame(type)) DrawCounter(call, TeamRounds(OpposingTeam(CG_ViewedTeam())));
            break;
        default: break;
    }
    return true;
}

bool CG_IsWinning() {
    if (!cg.snap || CG_ViewedTeam() == kTeamSpectator || !IsClientNumber(CG_ViewedClient())) return false;
    // A player tied for first leads as much as the other.
    if (!CG_IsTeamGame() || cgs.gameType == kGameRedRover)
        return (cg.snap->player.persistant[kPersistRank] & ~kRankTied) == 0;
    const int team = CG_ViewedTeam();
    // Red wins a tie and blue must be strictly ahead, matching the order of the team boxes: at 3
    // to 3 red is winning and blue is not.
    if (team == kTeamRed) return FirstScore() >= SecondScore();
    if (team == kTeamBlue) return FirstScore() < SecondScore();
    return false;
}

// The first four conditions are alternatives: one that holds shows the item, and one that fails
// leaves the decision to the next bit.
bool CG_OwnerDrawFlagCondition(OwnerDrawFlags flags) {
    if ((flags & kShowInRoundGames) && IsRoundGame(cgs.gameType)) return true;
    if ((flags & kShowInDomination) && cgs.gameType == kGameDomination) return true;
    if ((flags & kShowWinning) && CG_IsWinning()) return true;
    // Losing means not winning, so it also holds for spectators and before the first snapshot.
    if ((flags & kShowLosing) && !CG_IsWinning()) return true;
    const int s1 = FirstScore(), s2 = SecondScore();
    // This bit gives the final answer once reached, so kShowSecondLeads counts only when it is
    // unset. A tie or a missing first score counts as the first side leading; 2 against 5 does
    // not.
    if (flags & kShowFirstLeads) return s1 == kScoreNobody || s1 >= s2;
    if (flags & kShowSecondLeads) return s2 != kScoreNobody && s1 < s2;
    return false;
}
