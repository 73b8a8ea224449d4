/*
 * Turns match state into short lines of HUD text and draws them for the menu items that ask for
 * them. CG_DrawMatchTextItem picks a text builder by the item's number and passes the result to
 * DrawAt, which skips null or empty text, so a builder with nothing to say leaves its item blank.
 * The builders read the shared cg and cgs state afresh; several return a static buffer that their
 * next call overwrites, so a caller must use the text before asking again. The standing line
 * differs in that it is kept between calls and reprinted on change. CG_DrawAwardWinnerItem draws
 * icons instead of text.
 */
#include <span>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/client/events/announcer.h"
#include "game/client/hud/boards/boards.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/menu_services.h"
#include "game/client/hud/owner_draws/item_text.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/text.h"
#include "game/client/state/state.h"

namespace {

// These numbers arrive in OwnerDrawCall::ownerDraw, so they must agree with the menus that use
// them and must not be renumbered here alone.
enum MatchTextItem {
    kMatchHeadline = 8,
    kMatchGoal = 9,
    kPlayerCount = 17,
    kLevelTitle = 18,
    kWinner = 82,
    kPersonalSummary = 90,
    kBestWeaponName = 91,
    kMatchState = 339,
};

// Indexed by game type, so the order must follow the game type numbers.
constexpr const char* kShortTitles[kGameTypeCount] = {"FFA", "DUEL", "RACE", "TDM", "CA", "CTF", "1F",
                                                      "OB",  "HAR",  "FT",   "DOM", "AD", "RR"};
// Indexed by weapon number. Entries 0 and 10 have no name; BestWeaponName can hand such a null on
// because DrawAt skips it.
constexpr const char* kWeaponNames[kWeaponCount] = {
    nullptr,           "Gauntlet",      "Machine Gun",     "Shotgun",    "Grenade",
    "Rocket Launcher", "Lightning Gun", "Rail Gun",        "Plasma Gun", "VOZ",
    nullptr,           "Nail Gun",      "Proximity Mines", "Chain Gun",  "Heavy Machinegun"};

constexpr int kMsPerMinute = 60000;
constexpr float kWinnerNameOver = 200;
constexpr float kWinnerNameUnder = 192;

bool BothScoresBelow(int limit) { return cgs.firstScore < limit && cgs.secondScore < limit; }

const char* MatchStateTitle() {
    // Intermission is tested first, so a warmup value that is still set cannot hide the summary
    // title.
    if (cg.predicted.pm_type == kPlayerIntermission) return "MATCH SUMMARY";
    return cg.warmup != 0 ? "MATCH WARMUP" : "MATCH IN PROGRESS";
}

bool PastTimeLimit() {
    // Widened before multiplying, because a limit of 35792 minutes or more would overflow 32 bits
    // in milliseconds.
    const int64_t limit = static_cast<int64_t>(cgs.timeLimit) * kMsPerMinute;
    // A limit of 0 means no limit, so the match is then never past it.
    return cgs.timeLimit != 0 && static_cast<int64_t>(cg.time) - cgs.levelStartTime >= limit;
}

// The wording turns on PastTimeLimit: before the limit it names what ends the match early, after
// it what decided the match. Without a time limit the first group stays in use for the whole
// match.
const char* MatchGoal() {
    const int type = cgs.gameType;
    // Answered before the clock is looked at, since a race is described the same way on both sides
    // of the limit.
    if (type == kGameRace) return "Fastest race time within the time limit";
    if (!PastTimeLimit()) {
        if (type == kGameClanArena) return "First to reach the round limit";
        if (type == kGameCaptureTheFlag) {
            const bool belowLimit = BothScoresBelow(cgs.captureLimit);
            return cgs.captureLimit == 0 || belowLimit ? "First to reach the mercy limit"
                                                       : "First to reach the capture limit";
        }
        if (type == kGameDomination || type == kGameAttackDefend) return "First to reach the score limit";
        return "Highest score at the end of the game";
    }
    if (type == kGameCaptureTheFlag) return "Most flag captures within the time limit";
    if (type == kGameClanArena) return "Most rounds won within the time limit";
    return "Highest score within the time limit";
}

const char* PlayerCountText() {
    int players = 0;
    // Adding up the flags gives a head count as long as valid is 0 or 1.
    for (int clientNum = 0; clientNum < cgs.maxClients; ++clientNum) players += cgs.clients[clientNum].valid;
    int capacity = cgs.maxClients;
    // The team size can lower the capacity but not raise it: with 16 client slots and a team size
    // of 4, a team game shows 8 places and a game without teams 4. A duel ignores the setting, as
    // does a size of 0.
    if (cgs.gameType != kGameDuel && cgs.teamSize > 0) {
        capacity = std::min(capacity, CG_IsTeamGame() ? 2 * cgs.teamSize : cgs.teamSize);
    }
    static char text[32];
    B_Format(text, "%d/%d Players", players, capacity);
    return text;
}

// Null when the selection lies outside the score list, as when the list is empty. The result
// points into cg.scores.rows, so it must not be kept past a change of that list.
const ScoreRow* SelectedRow() {
    const int selected = cg.scores.selectedRow;
    return B_InRange(selected, static_cast<int64_t>(cg.scores.rows.size())) ? &cg.scores.rows[selected] : nullptr;
}

const char* BestWeaponName() {
    const ScoreRow* row = SelectedRow();
    // The weapon number is checked before it indexes kWeaponNames, since the row may name no
    // weapon.
    if (!row || !IsWeapon(row->bestWeapon)) return nullptr;
    return kWeaponNames[row->bestWeapon];
}

/// "1st" and so on, without colours, for a place from 1.
const char* PlainPlace(int place) {
    const int last = place % 10;
    // Numbers ending in 11 to 13 take "th" despite their last digit: 11 and 111 give "11th" and
    // "111th", while 21 gives "21st".
    const bool teen = place % 100 >= 11 && place % 100 <= 13;
    const char* ending = teen ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return B_FormatTemp("%i%s", place, ending);
}

const char* Plural(int count) { return count == 1 ? "" : "s"; }

/// A racer's score is the best time, and one who has not finished has none to stand with.
bool HasNoRaceTime(int score) { return cgs.gameType == kGameRace && (score == kRaceNoTime || score <= 0); }

// The null and empty test here lets callers pass a builder's result straight on.
void DrawAt(const OwnerDrawCall& call, float y, const char* text, ItemFont font = ItemFont::kCurrent) {
    if (text && text[0]) CG_DrawItemText(call, call.rect.x, y, text, font);
}

}  // namespace

const char* CG_GametypeTitle() { return GameTypeLongName(cgs.gameType); }

namespace {

/// What the standing line says, with the figures it says it with.
enum class Standing { kNone, kTeamsTied, kRedLeads, kBlueLeads, kPlace };
// The meaning of the figures depends on standing: for a lead, first is the leader's score and
// second the other team's; for kPlace, first is the place and second the score. CG_StandingText
// compares whole values to see whether the line has changed, so whatever the text depends on must
// be a field here.
struct StandingInputs {
    Standing standing = Standing::kNone;
    int first = 0, second = 0;
    bool operator==(const StandingInputs&) const = default;
};

StandingInputs CurrentStanding() {
    if (CG_IsTeamGame()) {
        // The team scores that the server publishes with every change, as the score boxes show them: those of the
        // last score list are only as fresh as the last time the board was asked for.
        const int red = cgs.firstScore, blue = cgs.secondScore;
        if (red == blue) return {Standing::kTeamsTied, red, blue};
        return red > blue ? StandingInputs{Standing::kRedLeads, red, blue}
                          : StandingInputs{Standing::kBlueLeads, blue, red};
    }
    // Without a snapshot there is no player to rank, and a spectator has no place; both give
    // kNone, which prints as an empty line.
    if (!cg.snap || CG_ViewedTeam() == kTeamSpectator) return {};
    const playerState& player = cg.snap->player;
    const int score = player.persistant[kPersistScore];
    if (HasNoRaceTime(score)) return {};
    // The stored rank counts from 0, hence the 1. Its tie bit is left in for CG_PlaceText, whereas
    // CG_PersonalSummaryText masks it off.
    return {Standing::kPlace, player.persistant[kPersistRank] + 1, score};
}

void PrintStanding(std::span<char> text, const StandingInputs& inputs) {
    // Cleared first so that kNone yields an empty string.
    text[0] = '\0';
    switch (inputs.standing) {
        case Standing::kNone: break;
        case Standing::kTeamsTied: B_Format(text, "Teams are tied at %i", inputs.first); break;
        case Standing::kRedLeads: B_Format(text, "Red leads Blue, %i to %i", inputs.first, inputs.second); break;
        case Standing::kBlueLeads: B_Format(text, "Blue leads Red, %i to %i", inputs.first, inputs.second); break;
        case Standing::kPlace: B_Format(text, "%s place with %i", CG_PlaceText(inputs.first), inputs.second); break;
    }
}

/// The standing line as last printed, which is printed again only when what it says changes.
struct KeptStanding {
    bool printed = false;
    StandingInputs inputs;
    char text[128] = "";
};
KeptStanding keptStanding;

}  // namespace

// Works out the standing on each call, which is cheap, and formats only when it differs from the
// kept one. The returned pointer is the kept buffer, so its contents change with a later call.
const char* CG_StandingText() {
    const StandingInputs inputs = CurrentStanding();
    if (!keptStanding.printed || inputs != keptStanding.inputs) {
        // The whole record is replaced, which also empties the old text before PrintStanding fills
        // it.
        keptStanding = {.printed = true, .inputs = inputs};
        PrintStanding(keptStanding.text, inputs);
    }
    return keptStanding.text;
}

const char* CG_FraggedByText() {
    static char text[96];
    text[0] = '\0';
    if (cg.killerName[0]) B_Format(text, "Fragged by %s", cg.killerName);
    return text;
}

const char* CG_WinnerText(float scale) {
    static char text[128];
    text[0] = '\0';
    // Relies on the order of the game types: those up to race are played for oneself, and Red
    // Rover is added by name because it lies beyond them.
    const bool solo = cgs.gameType <= kGameRace || cgs.gameType == kGameRedRover;
    int high = cgs.firstScore, low = cgs.secondScore;
    char name[64];
    if (solo) {
        // When the first place has forfeited, the second place is the one to name, and the scores
        // are swapped to match. For the solo texts high is then the score of the player named.
        const bool firstForfeited = high == kScoreForfeited;
        CG_FitText(CG_PlaceName(firstForfeited), scale, kWinnerNameOver, kWinnerNameUnder, kMaxNameChars, name);
        if (firstForfeited) std::swap(high, low);
        // With no score on either place there is nobody to name, and the text stays empty.
        if (high == kScoreNobody && low == kScoreNobody) return text;
    } else {
        B_strncpyz(name, cgs.firstScore < cgs.secondScore ? "^4Blue Team" : "^1Red Team");
        // The name was picked from the unswapped scores, so after this high belongs to the team
        // named. With red on 3 and blue on 5 the name is blue, high is 5 and low is 3.
        if (high < low) std::swap(high, low);
    }
    // Reads the published scores, not high and low, so the swaps above do not matter.
    const bool forfeit = cgs.firstScore == kScoreForfeited || cgs.secondScore == kScoreForfeited;
    if (cg.snap && cg.snap->player.pm_type == kPlayerIntermission) {
        if (forfeit) {
            B_Format(text, "%s^7 WINS by forfeit", name);
        } else if (!solo) {
            B_Format(text, "%s^7 WINS by a score of %d to %d", name, high, low);
        } else {
            B_Format(text, "%s^7 WINS", name);
        }
    } else if (!solo && high == low) {
        B_Format(text, "Teams are tied with a score of %d", high);
    } else if (cgs.gameType == kGameRace) {
        if (HasNoRaceTime(high)) return text;
        // Holds the milliseconds left over after whole minutes. A time of 65250 leaves 5250, which
        // is under 10000 and gets a leading zero, giving "1:05.250"; 83456 gives "1:23.456".
        const int seconds = high % kMsPerMinute;
        B_Format(text, "%s^7 leads with a score of %s", name,
                 B_FormatTemp("%d:%s%.03f", high / kMsPerMinute, seconds < 10000 ? "0" : "",
                              static_cast<double>(seconds) / 1000));
    } else {
        B_Format(text, "%s^7 leads with a score of %d", name, high);
    }
    return text;
}

// In team games the first of captures, assists and defends that is above zero makes the text, so a
// player with one capture and nine assists reads about the capture. With none of them, and in
// games without teams, the final score is used.
const char* CG_PersonalSummaryText() {
    static char text[64];
    text[0] = '\0';
    if (!cg.snap || cgs.gameType == kGameRace || CG_ViewedTeam() == kTeamSpectator) return text;
    const playerState& player = cg.snap->player;
    if (CG_IsTeamGame()) {
        const int captures = player.persistant[kPersistCaptures];
        const int assists = player.persistant[kPersistAssists];
        const int defends = player.persistant[kPersistDefends];
        if (captures > 0) {
            const char* format =
                cgs.gameType == kGameHarvester ? "You captured %d skull%s." : "You had %d flag capture%s.";
            B_Format(text, format, captures, Plural(captures));
            return text;
        }
        if (assists > 0) {
            B_Format(text, "You had %d assist%s.", assists, Plural(assists));
            return text;
        }
        if (defends > 0) {
            B_Format(text, "You had %d defend%s.", defends, Plural(defends));
            return text;
        }
    }
    const int score = player.persistant[kPersistScore];
    if (score == kScoreNobody) return text;
    if (score == kScoreForfeited) {
        B_strncpyz(text, "You forfeited the match.");
        return text;
    }
    if (CG_IsTeamGame()) {
        B_Format(text, "You finished with a score of %d", score);
    } else {
        // The tie bit has to go before 1 is added, or a tied rank would print as a huge place. A
        // tied rank of 2 becomes 3, shown as "3rd".
        const int place = (player.persistant[kPersistRank] & ~kRankTied) + 1;
        B_Format(text, "You finished %s with a score of %d", PlainPlace(place), score);
    }
    return text;
}

// True means the item was recognised, even when its text was empty and nothing was drawn. False
// lets the caller offer the item to another routine.
bool CG_DrawMatchTextItem(const OwnerDrawCall& call) {
    const float bottom = call.rect.y + call.rect.h;
    switch (call.ownerDraw) {
        case kOwnerDrawGameType: {
            // Selected before measuring, so that the width belongs to the font the title is drawn
            // in.
            CG_SelectHudFont(kHudFontNormal);
            const char* title = CG_GametypeTitle();
            const float width = static_cast<float>(CG_WidthOfText(title, call.scale));
            // For a centred item rect.x is the middle: at x 320 a title 80 wide starts at 280.
            const float x = call.alignment == kAlignCentre ? call.rect.x - width / 2 : call.rect.x;
            CG_DrawStyledText(x, call.rect.y, call.scale, call.colour, title, call.textStyle);
            return true;
        }
        // The standing line is placed at the bottom edge of the rectangle, unlike the other texts
        // here, which use its top edge.
        case kOwnerDrawStanding: DrawAt(call, bottom, CG_StandingText()); return true;
        case kMatchHeadline: {
            // The type is checked because it indexes the table; one outside it shows as "ERR".
            const char* shortTitle = B_InRange(cgs.gameType, kGameTypeCount) ? kShortTitles[cgs.gameType] : "ERR";
            DrawAt(call, call.rect.y,
                   B_FormatTemp("%s - %s - %s", MatchStateTitle(), shortTitle, CG_ConfigString(kConfigLevelTitle)));
            return true;
        }
        case kMatchState: DrawAt(call, call.rect.y, MatchStateTitle()); return true;
        case kMatchGoal: DrawAt(call, call.rect.y, MatchGoal()); return true;
        case kPlayerCount: DrawAt(call, call.rect.y, PlayerCountText()); return true;
        case kLevelTitle: DrawAt(call, call.rect.y, CG_ConfigString(kConfigLevelTitle)); return true;
        case kWinner: {
            OwnerDrawCall placed = call;
            // Any alignment but centre is turned into left on a copy, as the call itself is const.
            if (placed.alignment != kAlignCentre) placed.alignment = kAlignLeft;
            DrawAt(placed, call.rect.y, CG_WinnerText(call.scale));
            return true;
        }
        case kPersonalSummary: DrawAt(call, call.rect.y, CG_PersonalSummaryText()); return true;
        case kBestWeaponName: DrawAt(call, call.rect.y, BestWeaponName()); return true;
        default: return false;
    }
}

bool CG_DrawAwardWinnerItem(const OwnerDrawCall& call) {
    constexpr int kFirstAward = 75;
    constexpr Configstring kWinners[] = {kConfigBestOffense,     kConfigBestDefense,  kConfigBestOverall,
                                         kConfigBestItemControl, kConfigBestAccuracy, kConfigMostDamage};
    const int award = call.ownerDraw - kFirstAward;
    // Items 75 to 80 map to entries 0 to 5 of kWinners, so 75 is best offense and 80 most damage.
    // Other numbers are left to another routine.
    if (!B_InRange(award, std::size(kWinners))) return false;
    // The configstring holds a client number in decimal. Text that does not parse, or a number
    // without a valid client, leaves the item blank yet still claimed.
    const std::optional<int32_t> clientNum = B_ParseSignedDecimal(CG_ConfigString(kWinners[award]));
    const ClientInfo* client = clientNum ? CG_ValidClient(*clientNum) : nullptr;
    if (client && client->iconHandle) {
        CG_DrawPicVirtual(call.rect.x, call.rect.y, call.rect.w, call.rect.h, client->iconHandle);
    }
    return true;
}
