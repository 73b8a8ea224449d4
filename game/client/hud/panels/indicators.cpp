/*
 * Draws the vignette, the list of players who are speaking and the control bar of demo playback.
 * The demo bar keeps its measured label widths, its clock buffer and its printed speed between
 * frames, so that unchanged text need not be prepared again. The voice list and the demo bar set
 * their own widescreen alignment and put the former one back at the end.
 */
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/time_units.h"
#include "game/client/hud/commands/commands.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/panels/panels.h"
#include "game/client/hud/text.h"
#include "game/client/hud/text/kept_text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr Color kKeyColour = {1, 1, 0, 1};

enum VoiceSide { kVoiceOff, kVoiceRight, kVoiceLeft };
// In ms of game time, counted from a client's last voice activity.
constexpr int kSpeakingMemory = 500;

/// The play and pause label shows the frozen look for a few frames after the demo moves again.
constexpr int kFrozenLookFrames = 4;
// Draws of the demo bar since it last found the demo frozen; it starts at 0, so the first draws
// show the frozen look too.
int demoFrames;

/// The places of the demo controls' key labels, each of which keeps the widths of what it shows.
enum DemoKeyPlace { kPlayKey, kAdvanceKey, kSlowerKey, kFasterKey, kNormalSpeedKey, kHideKey, kDemoKeyPlaces };
// Label and key are measured at different scales, hence a kept width for each.
struct DemoKeyWidths {
    KeptTextSize label, key;
};
std::array<DemoKeyWidths, kDemoKeyPlaces> demoKeyWidths;

// Centres both lines on `x`: a label 20 wide at 235 starts at 225. It leaves the sans font
// selected, so a caller that needs another font must select it again.
void CG_DrawDemoKeyLabel(DemoKeyPlace place, float x, const char* label, const char* key) {
    constexpr float kLabelScale = 0.25f, kKeyScale = 0.15f;
    CG_SelectHudFont(kHudFontSans);
    DemoKeyWidths& widths = demoKeyWidths[place];
    const float labelWidth = static_cast<float>(widths.label.WidthOf(label, kLabelScale));
    CG_DrawStyledText(x - labelWidth / 2, 395, kLabelScale, kColorWhite, label, kHudTextShadow);
    const float keyWidth = static_cast<float>(widths.key.WidthOf(key, kKeyScale));
    CG_DrawStyledText(x - keyWidth / 2, 405, kKeyScale, kKeyColour, key, kHudTextShadow);
}

/// The demo clock, "-m:ss.mmm", written digit by digit: it changes with every frame, and through the formatter it
/// cost more than the rest of the demo bar.
class DemoClockText {
public:
    // Gives a pointer into the object's own buffer, which the next call overwrites. 83456 ms
    // becomes "1:23.456" and -1500 becomes "-0:01.500".
    const char* TextOf(int elapsed) {
        constexpr unsigned kMsPerMinute = kSecondsPerMinute * kMsecPerSecond;
        constexpr unsigned kTensOfSeconds = 10, kMsPerTenth = 100, kMsPerHundredth = 10;
        // Unsigned, so that the earliest time a clock can hold still has a magnitude.
        const unsigned magnitude = elapsed < 0 ? 0u - static_cast<unsigned>(elapsed) : static_cast<unsigned>(elapsed);
        // The remainder of the minute comes first: 83456 % 60000 is 23456, which makes 23 seconds.
        const unsigned seconds = magnitude % kMsPerMinute / kMsecPerSecond;
        const unsigned millis = magnitude % kMsecPerSecond;
        char* to = text_.data();
        if (elapsed < 0) *to++ = '-';
        // The minutes have no fixed width, so the fields after them are placed from the end that
        // to_chars returns. The array has room for any unsigned value, so the conversion cannot
        // run out of space.
        to = std::to_chars(to, text_.data() + text_.size(), magnitude / kMsPerMinute).ptr;
        *to++ = ':';
        *to++ = Digit(seconds / kTensOfSeconds);
        *to++ = Digit(seconds % kTensOfSeconds);
        *to++ = '.';
        *to++ = Digit(millis / kMsPerTenth);
        *to++ = Digit(millis / kMsPerHundredth % kTensOfSeconds);
        *to++ = Digit(millis % kTensOfSeconds);
        *to = '\0';
        return text_.data();
    }

private:
    static char Digit(unsigned value) { return static_cast<char>('0' + value); }

    // `digits10` counts the digits that any value can fill, one fewer than the longest value has:
    // 9 for a 32-bit unsigned, whose maximum has 10.
    static constexpr size_t kMostMinuteDigits = std::numeric_limits<unsigned>::digits10 + 1;
    /// A sign, the minutes, and ":ss.mmm" with the text's end.
    std::array<char, 1 + kMostMinuteDigits + sizeof(":ss.mmm")> text_{};
};
DemoClockText demoClock;

/// The playback speed as last printed, which is printed again only when the speed changes in any bit.
struct ShownTimescale {
    static constexpr size_t kTextSize = 16;
    uint32_t bits = 0;
    char text[kTextSize] = "";
};
ShownTimescale shownTimescale;

const char* TimescaleText() {
    const auto bits = std::bit_cast<uint32_t>(timescale.value);
    // The test for empty text covers the first call. A speed of 0 has the same bits as the initial
    // `bits`, and without the test it would return an empty string.
    if (!shownTimescale.text[0] || bits != shownTimescale.bits) {
        shownTimescale.bits = bits;
        B_Format(shownTimescale.text, "%0.1fx", static_cast<double>(timescale.value));
    }
    return shownTimescale.text;
}

}  // namespace

void CG_DrawVignette() {
    if (!cg_vignette.integer) return;
    // Covers the whole video mode in real pixels, so the widescreen alignment has no part in it.
    CG_SysDrawPicture(0, 0, static_cast<float>(cgs.glConfig.videoWidth), static_cast<float>(cgs.glConfig.videoHeight),
                      0, 0, 1, 1, cgs.media.vignette);
}

void CG_DrawVoiceChatIndicator() {
    constexpr float kScale = 0.25f, kRowHeight = 15, kIconSize = 10;
    const int mode = cg_voiceChatIndicator.integer;
    if (mode == kVoiceOff || !cg.snap || cg.intermission) return;
    // Any mode other than off and right counts as left.
    const int previous = CG_SetWidescreenAlignment(mode == kVoiceRight ? kWidescreenRight : kWidescreenLeft);
    CG_SelectHudFont(kHudFontNormal);
    float y = 150;
    for (int clientNum = 0; clientNum < cgs.maxClients; ++clientNum) {
        ClientInfo& client = cgs.clients[clientNum];
        if (!client.valid || !client.voiceActivity) continue;
        // The 25 holds the 20 units before the name, where the icon sits, and 5 after it. A name
        // 60 wide gives a band of 85, which starts at 555 on the right side.
        const float w = static_cast<float>(CG_WidthOfText(client.name, kScale)) + 25;
        const float x = mode == kVoiceRight ? 640 - w : 0;
        const Color band = client.team == kTeamRed    ? Color{0.5f, 0, 0, 0.5f}
                           : client.team == kTeamBlue ? Color{0, 0.25f, 0.5f, 0.5f}
                                                      : Color{0.5f, 0.5f, 0.5f, 0.5f};
        // The band reaches from y - 10 to y + 5, exactly one row height, so the bands of
        // successive speakers touch without a gap.
        CG_FillRectVirtual(x, y - 10, w, kRowHeight, band);
        CG_DrawPicVirtual(x + 5, y - 8, kIconSize, kIconSize, cgs.media.speakingIcon);
        CG_DrawStyledText(x + 20, y + 1, kScale, kColorWhite, client.name, kHudTextPlain);
        y += kRowHeight;
        // Tested after the row is drawn, so a speaker who has just expired is still listed in this
        // frame. The local client's activity is not cleared here.
        if (cg.time - client.voiceActivityTime > kSpeakingMemory && clientNum != cg.clientNum) {
            client.voiceActivity = 0;
        }
    }
    CG_SetWidescreenAlignment(previous);
}

void CG_DrawDemoControls() {
    if (!cg.demoPlayback || !cg_drawDemoHUD.integer) return;
    const int previous = CG_SetWidescreenAlignment(kWidescreenCentre);
    bool frozen = true;
    if (B_TextToFloat(CG_SysCvarText("cl_freezeDemo").text) > 0) {
        demoFrames = 0;
    } else {
        ++demoFrames;
        // After a freeze the counter reads 1, 2 and 3 on the next draws, which keep the frozen
        // look; the fourth shows "Pause". A very short thaw, such as a single step forward, thus
        // does not make the labels flicker.
        frozen = demoFrames < kFrozenLookFrames;
    }
    CG_FillRectVirtual(210, 355, 220, 60, {0, 0, 0, 0.5f});
    CG_SelectHudFont(kHudFontMono);
    // Before the entry time the difference is negative, and the clock shows it with a minus sign.
    CG_DrawStyledText(288, 375, 0.3f, kColorWhite, demoClock.TextOf(cg.time - CG_EntryTime()), kHudTextShadow);
    CG_DrawDemoKeyLabel(kPlayKey, 235, frozen ? "Play" : "Pause", "[SPACE]");
    // The right arrow key is labelled for stepping while frozen and for speeding up while playing,
    // so the two sets of labels exclude each other.
    if (frozen) {
        CG_DrawDemoKeyLabel(kAdvanceKey, 320, "Advance", "[RIGHT]");
    } else {
        CG_DrawDemoKeyLabel(kSlowerKey, 275, "-", "[LEFT]");
        CG_SelectHudFont(kHudFontSans);
        CG_DrawStyledText(290, 395, 0.25f, kColorWhite, TimescaleText(), kHudTextShadow);
        CG_DrawDemoKeyLabel(kFasterKey, 330, "+", "[RIGHT]");
        CG_DrawDemoKeyLabel(kNormalSpeedKey, 370, "1.0x", "[DOWN]");
    }
    CG_DrawDemoKeyLabel(kHideKey, 410, "Hide", "[DEL]");
    // The key labels have left the sans font selected.
    CG_SelectHudFont(kHudFontNormal);
    CG_SetWidescreenAlignment(previous);
}
