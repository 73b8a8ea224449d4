/*
 * Builds the yes-or-no prompt at the left edge of the screen and draws the items of the map vote.
 * CG_VotePromptText decides what the prompt says, with a live complaint taking precedence over a
 * running vote, and CG_DrawVotePrompt lays out the lines by the count it returns. The complaint is
 * held here from CG_SetComplaint until its expiry passes, while an ordinary vote is read from
 * cgs.vote. The map vote keeps no state here: its words and counts come from two configstrings on
 * every draw.
 */
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "base/time_units.h"
#include "game/client/hud/chat/chat.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/shared/match_flags.h"

namespace {

/// How long a complaint's prompt, and its answer, stay up.
constexpr int kComplaintPromptTime = 15000;
constexpr int kComplaintAnswerTime = 10000;
// The same number as the "filed" answer, so the value alone cannot tell that no complaint is up.
// The expiry has to do that.
constexpr int kNoComplaint = -1;

constexpr float kPromptScale = 0.22f;
constexpr Color kVoteLineColour = {1, 1, 0, 1};
constexpr float kGameTypeRaise = 8;

struct Complaint {
    int value = kNoComplaint;  ///< A client number, or the negative code of the server's answer.
    int expiry;
};
Complaint complaint;

/// The names of the keys bound to the answers, looked up only for a prompt that shows them.
struct AnswerKeys {
    static constexpr size_t kNameSize = 32;
    char yes[kNameSize];
    char no[kNameSize];
};

AnswerKeys LookUpAnswerKeys() {
    AnswerKeys keys;
    CG_SysKeyNameInto(CG_SysFindKeyForBinding("vote yes"), keys.yes);
    CG_SysKeyNameInto(CG_SysFindKeyForBinding("vote no"), keys.no);
    return keys;
}

/// The team games in which a team-killer can be complained about.
bool ComplaintsApply() { return cgs.gameType >= kGameTeamDeathmatch && cgs.gameType <= kGameAttackDefend; }

// Null for a code without an answer, which makes ComplaintPrompt give way to a vote.
const char* ComplaintAnswer(int code) {
    switch (code) {
        case -4: return "You received friendly fire from a server admin.";
        case -3: return "Comlaints cannot be filed against server admins.";
        case -2: return "Your complaint has been dismissed.";
        case -1: return "Your complaint has been filed.";
        default: return nullptr;
    }
}

// Part seconds are dropped, so 1999 ms reads 1, and a vote past its end reads 0 and not a negative
// number.
int SecondsLeft(int end) { return std::max((end - cg.time) / kMsecPerSecond, 0); }

/// 0 when no complaint is to be shown.
int ComplaintPrompt(std::span<char> first, std::span<char> second) {
    if (!ComplaintsApply() || cg.time >= complaint.expiry) return 0;
    if (cg_complaintWarning.integer && complaint.value >= 0) {
        // The value indexes cgs.clients below, so it must be checked first. Returning 0 lets a
        // running vote use the prompt instead.
        if (cg.demoPlayback || !IsClientNumber(complaint.value)) return 0;
        B_Format(first, "File complaint against %s for team-killing?", cgs.clients[complaint.value].name);
        const AnswerKeys keys = LookUpAnswerKeys();
        B_Format(second, "Press '%s' for Yes, or '%s' for No (%is)", keys.yes, keys.no,
                 (complaint.expiry - cg.time) / kMsecPerSecond);
        return 2;
    }
    // A negative cg_complaintWarning still allows the question above but hides the server's
    // answers; 0 hides both.
    if (cg.demoPlayback || cg_complaintWarning.integer <= 0 || complaint.value >= 0) return 0;
    const char* answer = ComplaintAnswer(complaint.value);
    if (!answer) return 0;
    B_strncpyz(second, answer);
    return 1;
}

void DrawOptionText(const char* text, float x, float y, int align, float scale, const Color& colour, int style) {
    CG_SelectHudFont(kHudFontNormal);
    CG_DrawStyledText(CG_AlignedX(x, text, scale, align), y, scale, colour, text, style);
}

const char* MapVoteTimeText() {
    // With 1500 ms left this gives 1 and the singular text; from 999 ms down it gives 0 and the
    // vote reads as ended.
    const int seconds = (cgs.vote.time - cg.time + kMapVoteDuration) / kMsecPerSecond;
    if (seconds <= 0) return "Voting has ended.";
    return B_FormatTemp(seconds == 1 ? "Voting ends in %i second." : "Voting ends in %i seconds.", seconds);
}

}  // namespace

// A new value replaces the one on screen and starts its time afresh.
void CG_SetComplaint(int value) {
    complaint.value = value;
    complaint.expiry = cg.time + (value < 0 ? kComplaintAnswerTime : kComplaintPromptTime);
}

// The expiry of 0 is what hides the prompt, since ComplaintPrompt would otherwise read the value
// as an answer.
void CG_ClearComplaint() { complaint = {kNoComplaint, 0}; }

int CG_VotePromptText(std::span<char> first, std::span<char> second) {
    // Both are emptied first, so that a caller who gets 0 or 1 finds no leftover text in the
    // unused line.
    B_strncpyz(first, "");
    B_strncpyz(second, "");
    if (const int lines = ComplaintPrompt(first, second)) return lines;
    if (cgs.vote.time == 0) return 0;
    const AnswerKeys keys = LookUpAnswerKeys();
    B_Format(first, "VOTE(%is):%s Yes(%s):%i No(%s):%i", SecondsLeft(cgs.vote.time + kVoteDuration), cgs.vote.text,
             keys.yes, cgs.vote.yes, keys.no, cgs.vote.no);
    B_strncpyz(second, "or press ESC then click Vote");
    return 2;
}

void CG_DrawVotePrompt() {
    char first[1024], second[256];
    const int lines = CG_VotePromptText(first, second);
    if (lines == 0) return;
    if (lines == 1) {
        CG_DrawStyledText(3, 300, kPromptScale, kColorWhite, second, kHudTextShadow);
        return;
    }
    // A complaint's question also has two lines, so the prefix tells the two apart. While a
    // question covers the vote the flag stays set, and the sound comes once the vote's own line is
    // shown.
    if (cgs.vote.time != 0 && B_HasPrefix(first, "VOTE(") && cgs.vote.modified) {
        cgs.vote.modified = false;
        CG_SysStartLocalSound(cgs.media.talkSound, kChannelInterface);
    }
    CG_DrawStyledText(4, 300, kPromptScale, kVoteLineColour, first, kHudTextShadow);
    CG_DrawStyledText(8, 312, kPromptScale, kColorWhite, second, kHudTextShadow);
}

const char* CG_VoteOptionValue(const char* prefix, int option) {
    if (option < 0 || option >= kVoteOptions) return "";
    return Info_ValueForKey(CG_ConfigString(kConfigMapVoteChoices), B_FormatTemp("%s_%i", prefix, option));
}

bool CG_DrawVoteOption(int item, float x, float y, float width, float height, int align, float scale,
                       const Color& colour, int style) {
    if (item < kVoteOptionGameType || item > kVoteOptionTimeLeft) return false;
    // The time left is a single item and must be taken out before the grouping, which would put 34
    // in a group of its own and send it to the vote counts.
    if (item == kVoteOptionTimeLeft) {
        DrawOptionText(MapVoteTimeText(), x, y, align, scale, colour, style);
        return true;
    }
    // Rounds the item down to the first of its three. Item 26 gives 7 / 3 * 3 + 19 = 25, the
    // picture, and so option 1.
    const int group = (item - kVoteOptionGameType) / kVoteOptions * kVoteOptions + kVoteOptionGameType;
    const int option = item - group;
    switch (group) {
        case kVoteOptionGameType:
            DrawOptionText(CG_VoteOptionValue("gt", option), x, y - kGameTypeRaise, align, scale, colour, style);
            break;
        case kVoteOptionMap:
            DrawOptionText(CG_VoteOptionValue("map", option), x, y, align, scale, colour, style);
            break;
        case kVoteOptionPicture: {
            const char* map = CG_VoteOptionValue("map", option);
            const char* shot = B_FormatTemp("levelshots/preview/%s", map[0] ? map : "default");
            CG_DrawPicVirtual(x, y, width, height, CG_SysRegisterUnmippedShader(shot));
            break;
        }
        case kVoteOptionTitle:
            DrawOptionText(CG_VoteOptionValue("title", option), x, y, align, scale, colour, style);
            break;
        // What remains is the group of kVoteOptionVotes. Its configstring is keyed by the bare
        // option number, "0" to "2", without a prefix.
        default: {
            const char* count = Info_ValueForKey(CG_ConfigString(kConfigMapVoteCounts), B_FormatTemp("%i", option));
            const char* text = B_FormatTemp("Votes: %s", count);
            const float textWidth = static_cast<float>(CG_WidthOfText(text, scale));
            CG_DrawStyledText(CG_PlacedX(x, textWidth, align), y, scale, colour, text, style);
            break;
        }
    }
    return true;
}
