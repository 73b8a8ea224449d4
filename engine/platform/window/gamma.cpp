/*
 * Puts the game's gamma ramp on the display and gives the desktop its own back.
 * GLW_ProbeDeviceGamma saves the desktop's ramp and settles whether ramps are used; until it has
 * said yes, GLW_ApplyGammaRamp does nothing. `desktop` holds the ramp to restore and the display
 * it came from. `applied` is set once a write was accepted, which tells the restoring and
 * reapplying calls whether there is anything to undo.
 */
#include "engine/platform/window/gamma.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/text/text.h"
#include "engine/client/video/renderer.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/print.h"
#include "engine/platform/window/activity.h"
#include "engine/platform/window/native.h"
#include "engine/platform/window/window.h"

namespace {

constexpr int kSetAttempts = 2;
constexpr int kReadBackTolerance = 1024;
/// A ramp that is white this early was left behind by a program that crashed.
constexpr size_t kSuspiciousEntry = 181;
/// Systems refuse a ramp that strays too far from the linear one in its darker half.
constexpr size_t kClampedEntries = kGammaTableSize / 2;
constexpr int kMaxClampedValue = 0xFE00;

struct SavedRamp {
    std::string display;
    GammaRamp ramp;
};

bool available;
std::optional<SavedRamp> desktop;
std::optional<GammaRamp> applied;  ///< While the game's ramp is on the display.

constexpr int HighByte(uint16_t value) { return value >> 8; }
// Repeats the byte in both halves, so that 255 becomes 0xFFFF and not 0xFF00.
constexpr uint16_t Widened(size_t byte) { return static_cast<uint16_t>(byte << 8 | byte); }

constexpr GammaRamp LinearRamp() {
    GammaRamp ramp{};
    for (auto& channel : ramp) {
        for (size_t i = 0; i < channel.size(); ++i) channel[i] = Widened(i);
    }
    return ramp;
}

bool GLW_SaveDeviceGamma(const char* display) {
    desktop.reset();
    GammaRamp ramp;
    // Writing the ramp straight back changes nothing on the display but shows whether it takes
    // writes.
    if (!GLW_ReadGammaRamp(display, ramp) || !GLW_WriteGammaRamp(display, ramp)) return false;
    if (!std::ranges::all_of(
            ramp, [](const auto& channel) { return HighByte(channel.back()) > HighByte(channel.front()); })) {
        Com_ConsolePrintf("^3WARNING: device has broken gamma support\n");
        return false;
    }
    // In a linear ramp, entry 181 is 0xB5B5, far from the high byte of 255 that is looked for
    // here.
    if (HighByte(ramp[0][kSuspiciousEntry]) == UINT8_MAX) {
        ramp = LinearRamp();
        Com_ConsolePrintf("^5Gamma restoration: suspicious tables replaced with a linear ramp\n");
    }
    desktop = {display, ramp};
    return true;
}

bool Resembles(const GammaRamp& a, const GammaRamp& b) {
    const auto close = [](int x, int y) { return std::abs(x - y) <= kReadBackTolerance; };
    return std::ranges::equal(a, b, [&](const auto& x, const auto& y) { return std::ranges::equal(x, y, close); });
}

bool GLW_SetVerifiedGamma(const GammaRamp& ramp) {
    const char* display = desktop->display.c_str();
    bool accepted = false;
    for (int attempt = 0; attempt < kSetAttempts; ++attempt) {
        if (!GLW_WriteGammaRamp(display, ramp)) continue;
        accepted = true;
        // A ramp that cannot be read back counts as set, since nothing contradicts the accepted
        // write.
        if (GammaRamp found; !GLW_ReadGammaRamp(display, found) || Resembles(found, ramp)) return true;
    }
    if (accepted) Com_DeveloperPrintf("gamma ramp did not survive readback verification.\n");
    // False only when both writes were refused; a ramp that reads back differently is reported but
    // still counts.
    return accepted;
}

void Clamp(GammaRamp& ramp) {
    Com_DeveloperPrintf("performing gamma clamp.\n");
    for (auto& channel : ramp) {
        for (size_t i = 0; i < kClampedEntries; ++i) {
            // With 256 entries, entry 0 may reach 0x8000 and entry 100 0xE400; from entry 126 on,
            // the fixed limit of 0xFE00 holds.
            channel[i] =
                static_cast<uint16_t>(std::min<size_t>({channel[i], (kClampedEntries + i) << 8, kMaxClampedValue}));
        }
        // A running maximum, so that the ramp never falls from one entry to the next.
        for (size_t i = 1; i < channel.size(); ++i) channel[i] = std::max(channel[i], channel[i - 1]);
    }
}

}  // namespace

bool GLW_GammaIsChanged() { return applied.has_value(); }

bool GLW_RestoreGamma() {
    // When the write is refused, `applied` stays set and a later call can try again.
    if (!applied || (desktop && !GLW_SetVerifiedGamma(desktop->ramp))) return false;
    applied.reset();
    return true;
}

void GLW_ReapplyGamma() {
    if (!applied || !desktop) return;
    if (windowState.fullscreen && windowState.active) {
        GLW_SetVerifiedGamma(*applied);
    } else {
        GLW_RestoreGamma();
    }
}

void GLW_RefreshGamma() {
    if (clRenderer.RE_UpdateGammaTables) clRenderer.RE_UpdateGammaTables();
}

void GLW_ProbeDeviceGamma(GlConfig* config) {
    // Must come before the resets, which drop the saved ramp that it writes.
    GLW_RestoreGamma();
    applied.reset();
    desktop.reset();
    available = !GLW_IsRemoteSession() && !Com_IsHeadless() && GLW_SaveDeviceGamma(GLW_DisplayName());
    config->deviceGamma = available;
}

void GLW_ApplyGammaRamp(const uint8_t* red, const uint8_t* green, const uint8_t* blue) {
    if (!available) return;
    GammaRamp ramp;
    const uint8_t* tables[] = {red, green, blue};
    for (size_t channel = 0; channel < ramp.size(); ++channel) {
        std::transform(tables[channel], tables[channel] + kGammaTableSize, ramp[channel].begin(), Widened);
    }
    if (!windowState.fullscreen || ramp == LinearRamp()) {
        GLW_RestoreGamma();
        return;
    }
    if (!windowState.active) return;
    Clamp(ramp);

    if (!desktop || !B_SameTextNoCase(desktop->display, GLW_DisplayName())) {
        // The window is on another display now. The old one gets its ramp back before saving
        // replaces `desktop`.
        GLW_RestoreGamma();
        if (!GLW_SaveDeviceGamma(GLW_DisplayName())) return;
    }
    if (!GLW_SetVerifiedGamma(ramp)) return Com_ConsolePrintf("^3SetDeviceGammaRamp failed.\n");
    applied = ramp;
}
