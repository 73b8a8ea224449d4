#pragma once

#include <span>

#include "base/math/color.h"

// Chat on the HUD, the prompts of votes and complaints, and the options of the vote at the end of a match.

constexpr int kChatHistoryLines = 24;

void CG_SetChatHistoryShown(bool shown);
void CG_ToggleChatHistory();
bool CG_ChatHistoryShown();
/// The live line at the bottom of the rectangle, and the history above it.
void CG_DrawChatHistory(float x, float y, float width, float height, float scale);

/// The prompt at the left edge: 0 for none, 1 for the second line alone, 2 for both.
int CG_VotePromptText(std::span<char> first, std::span<char> second);
void CG_DrawVotePrompt();

/// The owner draws of the vote at the end of a match.
enum VoteOptionItem {
    kVoteOptionGameType = 19,  ///< 19..21, one for each option.
    kVoteOptionMap = 22,
    kVoteOptionPicture = 25,
    kVoteOptionTitle = 28,
    kVoteOptionVotes = 31,
    kVoteOptionTimeLeft = 34,
};
constexpr int kVoteOptions = 3;
/// False for an identifier outside 19..34. `align` is 0 left, 1 centred, 2 right.
bool CG_DrawVoteOption(int item, float x, float y, float width, float height, int align, float scale,
                       const Color& colour, int style);
/// The value of "<prefix>_<option>" among the vote's choices; empty for an option outside 0..2.
const char* CG_VoteOptionValue(const char* prefix, int option);
