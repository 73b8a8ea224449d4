#include "game/client/hud/chat/chat.h"

#include <algorithm>

#include "base/text/text.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/text.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr size_t kMaxChatText = 256;
/// The shortest that a line stays on its own before it joins the history.
constexpr int kChatLineTime = 2000;
/// Shorter lines while the intermission's scoreboard fills the screen.
constexpr size_t kIntermissionChatText = 73;
constexpr float kLeastScale = 0.1f;
constexpr float kLargestScale = 0.22f;
constexpr float kLineSpacing = 13;
/// The history lines of the intermission, and of any scoreboard.
constexpr int kIntermissionLines = 4;
constexpr int kScoreboardLines = 2;
/// Only this many lines nearest the top keep their shadow.
constexpr int kShadowedLines = 11;

struct ChatLine {
    int startTime;  ///< 0 for none.
    int expiry;
    bool team;
    char text[kMaxChatText];
};

struct Chat {
    ChatLine current;
    ChatLine history[kChatHistoryLines];
    int head = kChatHistoryLines - 1;  ///< The newest line of the history.
    bool historyShown;
};
Chat chat;

void RetireCurrentLine() {
    if (chat.current.startTime == 0) return;
    chat.head = (chat.head + 1) % kChatHistoryLines;
    chat.history[chat.head] = chat.current;
}

int HistoryLinesWanted() {
    if (cg.predicted.pm_type == kPlayerIntermission) return kIntermissionLines;
    if (cg.scoreboard.drawn) return kScoreboardLines;
    return cg_chatHistoryLength.integer;
}

}  // namespace

void CG_PushChatLine(const char* text, bool team, int extraTime) {
    if (!text) return;
    RetireCurrentLine();
    chat.current = {.startTime = cg.time, .expiry = cg.time + kChatLineTime + extraTime, .team = team, .text = {}};
    const std::string_view line = text;
    size_t limit = cg.intermission ? kIntermissionChatText : kMaxChatText - 1;
    if (line.ends_with('\n') && line.size() < limit) limit = line.size();
    B_strncpyz(chat.current.text, line.substr(0, limit - 1));
}

void CG_ClearChatHistory() {
    // The display of the history follows the player's key, which a cleared chat does not release.
    const bool shown = chat.historyShown;
    chat = {};
    chat.historyShown = shown;
}

void CG_SetChatHistoryShown(bool shown) { chat.historyShown = shown; }

void CG_ToggleChatHistory() { chat.historyShown = !chat.historyShown; }

bool CG_ChatHistoryShown() { return chat.historyShown; }

void CG_DrawChatHistory(float x, float y, float, float height, float scale) {
    scale = std::clamp(scale, kLeastScale, kLargestScale);
    CG_SelectHudFont(kHudFontSans);
    const float base = y + height;
    if (chat.current.startTime != 0 && chat.current.expiry < cg.time) {
        RetireCurrentLine();
        chat.current = {};
    }
    if (chat.current.startTime != 0) {
        CG_DrawStyledText(x, base, scale, kColorWhite, chat.current.text, kHudTextShadow, kMaxChatText);
    }
    if (!chat.historyShown && !cg.scoreboard.drawn) return;
    const int count = std::min(HistoryLinesWanted(), kChatHistoryLines);
    for (int drawn = 0, slot = chat.head; drawn < count; ++drawn) {
        const ChatLine& line = chat.history[slot];
        const int style = count - drawn < kShadowedLines ? kHudTextShadow : kHudTextPlain;
        const float lineY = base - kLineSpacing * static_cast<float>(drawn + 1);
        if (line.text[0]) CG_DrawStyledText(x, lineY, scale, kColorWhite, line.text, style, kMaxChatText);
        slot = slot == 0 ? kChatHistoryLines - 1 : slot - 1;
    }
}
