/*
 * Paints the screen shown while the client connects, and the one for waiting on an advertisement.
 * Every call reads the client's state, configuration strings and cvars afresh and keeps nothing
 * between frames. A running download replaces the usual waiting text with its size, time left and
 * rate. Those figures are computed in whole numbers, with zero standing for a total or rate that
 * is not known.
 */
#include "game/ui/screen/connect_screen.h"
#include "base/time_units.h"

#include <algorithm>

#include "abi/game/configstrings.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/menu/menus.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/screen/screen.h"
#include "game/ui/screen/text.h"

namespace {

constexpr float kTextScale = 0.5f;
constexpr int kMessageWidth = 630;
constexpr float kMessageLineSpacing = 20;

// Where each line goes.
constexpr float kMapY = 130;
constexpr float kServerY = 178;
constexpr float kStateY = 210;
constexpr float kMessageY = 306;
constexpr float kCancelY = 440;
constexpr float kDownloadY = 242;
constexpr float kTimeLeftY = 322;
constexpr float kRateY = 378;
constexpr float kUnderLabel = 24;

constexpr uint64_t kKilobyte = 1024;
constexpr uint64_t kMegabyte = kKilobyte * kKilobyte;
constexpr uint64_t kGigabyte = kKilobyte * kMegabyte;
/// Fewer say too little about the rate.
constexpr uint64_t kBytesBeforeEstimate = 4096;

ZARN_PRINTF(2, 3) void DrawLine(float y, const char* format, ...) {
    char text[kMaxStringChars];
    ZARN_FORMAT_INTO(text, format);
    UI_PaintTextCentred(kVirtualScreenCentreX, y, kTextScale, kColorWhite, text);
}

void DrawCancelHint() { DrawLine(kCancelY, "Press ESC to cancel"); }

/// Draws one paragraph of the server's message from `y`, cut at blanks; returns where the next line would go.
float DrawWrappedParagraph(std::string_view rest, float y) {
    char line[kMaxStringChars];
    const auto fits = [&](std::string_view text) {
        // The copy gives the measuring call a terminated string, since the view may end in the
        // middle of the message.
        B_strncpyz(line, text);
        return UI_TextWidth(line, kTextScale) <= kMessageWidth;
    };
    for (; !rest.empty(); y += kMessageLineSpacing) {
        const auto wordEnd = [&](size_t from) { return std::min(rest.find(' ', from), rest.size()); };
        // The first word is taken without measuring, so a word wider than the line is still drawn
        // and the loop moves on each time. If "aa bb" fits and "aa bb cc" does not, the length
        // grows from 2 to 5, and "cc" is left for the next line.
        size_t length = wordEnd(0);
        while (length < rest.size() && fits(rest.substr(0, wordEnd(length + 1)))) length = wordEnd(length + 1);
        DrawLine(y, "%.*s", ZARN_VIEW_ARGS(rest.substr(0, length)));
        // Drops the blank at the cut as well; the minimum covers the last line, which has none
        // after it.
        rest.remove_prefix(std::min(length + 1, rest.size()));
    }
    return y;
}

/// Servers end their refusals with a line end, and may part lines with more: those start a new line, and are not
/// drawn as characters of their own.
void DrawServerMessage(std::string_view rest) {
    float y = kMessageY;
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        // An empty paragraph returns `y` unchanged, so line ends in a row leave no gap.
        y = DrawWrappedParagraph(rest.substr(0, end), y);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
}

// Returned by value, so that two formatted sizes can be used in the same line of text.
struct ShortText {
    char text[64];
};

ShortText UI_FormatByteSize(uint64_t bytes) {
    ShortText out;
    const auto inUnits = [&](uint64_t unit) { return static_cast<unsigned>(bytes / unit); };
    // The remainder as hundredths, cut off and not rounded: 1572864 bytes are 1 MB and 524288
    // over, which gives "1.50 MB".
    const auto hundredths = [&](uint64_t unit) { return static_cast<unsigned>(bytes % unit * 100 / unit); };
    // A size has to exceed a unit to be shown in it, so exactly 1048576 bytes read "1024 KB".
    if (bytes > kGigabyte) {
        B_Format(out.text, "%u.%02u GB", inUnits(kGigabyte), hundredths(kGigabyte));
    } else if (bytes > kMegabyte) {
        B_Format(out.text, "%u.%02u MB", inUnits(kMegabyte), hundredths(kMegabyte));
    } else if (bytes > kKilobyte) {
        B_Format(out.text, "%u KB", inUnits(kKilobyte));
    } else {
        B_Format(out.text, "%u bytes", inUnits(1));
    }
    return out;
}

// The rate must not be 0. The time for the whole download is reduced by the share already
// received: with 10240000 bytes in total, 2560000 received and a rate of 102400, 100 seconds less
// 25 leave 75.
int SecondsLeft(DownloadBytes bytes, uint64_t rate) {
    const uint64_t whole = bytes.total / rate;
    // Counting in kilobytes keeps the product small. A total below one kilobyte would make the
    // divisor 0, so nothing is taken off then.
    const uint64_t done = bytes.total >= kKilobyte ? bytes.received / kKilobyte * whole / (bytes.total / kKilobyte) : 0;
    // The inner minimum keeps the unsigned difference from wrapping when more was received than
    // announced; the outer one keeps the result within an int.
    return static_cast<int>(std::min<uint64_t>(whole - std::min(done, whole), INT32_MAX / kMsecPerSecond));
}

void DrawTimeLeft(float y, int seconds) {
    constexpr int kMinute = 60;
    constexpr int kHour = 60 * kMinute;
    // The limits themselves stay in the smaller unit: 60 reads "60 sec", while 3725 reads "1 hr 2
    // min".
    if (seconds > kHour) return DrawLine(y, "%d hr %d min", seconds / kHour, seconds % kHour / kMinute);
    if (seconds > kMinute) return DrawLine(y, "%d min %d sec", seconds / kMinute, seconds % kMinute);
    DrawLine(y, "%d sec", seconds);
}

uint64_t ByteCountCvar(const char* name) {
    // Negative values become 0, since the conversion to unsigned would make them huge.
    return static_cast<uint64_t>(std::max<int64_t>(B_TextToInt64(UI_CvarValueText(name)), 0));
}

DownloadBytes CurrentDownload() {
    const DownloadBytes item = UI_SysDownloadProgress(B_ParseUInt64(UI_CvarValueText("cl_downloadItem")).value_or(0));
    // The engine's own figures come first; the cvars serve only when it reports neither bytes
    // received nor a total.
    if (item.received || item.total) return item;
    return {ByteCountCvar("cl_downloadCount"), ByteCountCvar("cl_downloadSize")};
}

void UI_DrawDownloadProgress(const char* name) {
    const DownloadBytes bytes = CurrentDownload();
    const int startTime = UI_CvarInt("cl_downloadTime");
    const bool measurable = bytes.received >= kBytesBeforeEstimate && startTime != 0;
    const int seconds = (uiDisplay.realTime - startTime) / kMsecPerSecond;
    // The rate is the average since the start: 512000 bytes in 5 seconds give 102400. It stays 0
    // during the first second, which also avoids a division by zero.
    const uint64_t rate = measurable && seconds > 0 ? bytes.received / static_cast<uint64_t>(seconds) : 0;

    DrawLine(kDownloadY, "Downloading:");
    if (bytes.total) {
        DrawLine(kDownloadY + kUnderLabel, "%s (%d%%)", name, static_cast<int>(bytes.received * 100 / bytes.total));
    } else {
        DrawLine(kDownloadY + kUnderLabel, "%s", name);
    }
    const ShortText received = UI_FormatByteSize(bytes.received);
    if (bytes.total || !measurable) {
        DrawLine(kDownloadY + 2 * kUnderLabel, "(%s of %s copied)", received.text, UI_FormatByteSize(bytes.total).text);
    } else {
        DrawLine(kDownloadY + 2 * kUnderLabel, "(%s copied)", received.text);
    }

    DrawLine(kTimeLeftY, "Estimated time left:");
    // The total is needed for the time left, and the rate must not be 0 because SecondsLeft
    // divides by it.
    if (bytes.total && rate) {
        DrawTimeLeft(kTimeLeftY + kUnderLabel, SecondsLeft(bytes, rate));
    } else {
        DrawLine(kTimeLeftY + kUnderLabel, "estimating");
    }

    DrawLine(kRateY, "Transfer rate:");
    if (rate) DrawLine(kRateY + kUnderLabel, "%s/Sec", UI_FormatByteSize(rate).text);
}

/// Null when the client waits for nothing from the server.
const char* AwaitedText(const UIClientState& client) {
    switch (client.state) {
        case CONN_CONNECTING: return B_FormatTemp("Awaiting connection...%i", client.connectPacketCount);
        case CONN_CHALLENGING: return B_FormatTemp("Awaiting challenge...%i", client.connectPacketCount);
        case CONN_CONNECTED: return "Awaiting gamestate...";
        default: return nullptr;
    }
}

}  // namespace

void UI_PaintConnectScreen(bool overlay) {
    if (overlay) return;
    Menu_Draw(Menus_LookupName("Connect"), true);

    const UIClientState client = UI_SysClientState();
    const bool isLocal = B_SameTextNoCase(client.serverName, "localhost");
    if (const EngineText info = UI_ConfigString(kConfigServerInfo); !info.empty()) {
        DrawLine(kMapY, "Loading %s", Info_ValueForKey(info, "mapname"));
    }
    if (isLocal) {
        DrawLine(kServerY, "Starting up...");
    } else {
        DrawLine(kServerY, "Connecting to %s", client.serverName);
    }
    // Relies on the order of the connection states: the message is shown only in those before
    // CONN_CONNECTED.
    if (client.state < CONN_CONNECTED) DrawServerMessage(client.serverMessage);

    const EngineText download = UI_CvarValueText("cl_downloadName");
    // The download's lines use the space of the waiting text, so neither that nor the cancel hint
    // is drawn with them.
    if (client.state == CONN_CONNECTED && !download.empty()) return UI_DrawDownloadProgress(download.text);
    const char* awaited = AwaitedText(client);
    if (!awaited) return;
    // A local start has no waiting line, but still shows how to cancel.
    if (!isLocal) DrawLine(kStateY, "%s", awaited);
    DrawCancelHint();
}

void UI_DrawAdvertisementWait(const char* menuName) {
    // Without a menu name, only the text is drawn.
    if (menuName) Menu_Draw(Menus_LookupName(menuName), true);
    UI_SetTextFont(kFaceNormal);
    DrawLine(kServerY, "Waiting on Advertisement");
    DrawCancelHint();
}
