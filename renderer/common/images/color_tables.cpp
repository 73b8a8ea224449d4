/*
 * Builds two 256-entry lookup tables and the overbright scale from the settings, then shares out
 * who applies them: the device ramp, or the bytes of textures and captures. RE_UpdateGammaTables
 * leaves its results in file-wide state that the other two functions read, so it has to run before
 * they do, and again when a setting changes. Until its first run both tables are the identity.
 */
#include "renderer/common/images/color_tables.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "renderer/common/backend.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"

Overbright overbright;

namespace {

using ColorTable = std::array<uint8_t, kGammaTableSize>;

constexpr int kHighColorBits = 16;

constexpr ColorTable kIdentityTable = [] {
    ColorTable table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i);
    return table;
}();

ColorTable gammaTable = kIdentityTable;
ColorTable intensityTable = kIdentityTable;

/// Whether anything brightens the frame on its way out. A window shares the device's ramp with the desktop, and
/// takes it only when told to by a negative r_overBrightBits.
bool DisplayAppliesTables(bool postChainActive) {
    const GlConfig& config = display.config;
    return postChainActive || (config.deviceGamma && (config.fullscreen || r_overBrightBits->integer < 0));
}

// The sign of r_overBrightBits only matters to DisplayAppliesTables; here the magnitude counts. At
// 32 colour bits a setting of -3 is clamped to -2 and gives 2 bits, at 16 colour bits it gives 1.
int WantedOverbrightBits() {
    const int most = display.config.colorBits > kHighColorBits ? 2 : 1;
    return std::abs(std::clamp(r_overBrightBits->integer, -most, most));
}

// Reads overbright.bits, so that must be set first. With gamma 1 and one overbright bit, 100
// becomes 200, while 128 would become 256 and is held at 255.
void BuildTables() {
    const float gamma = r_gamma->value;
    for (int i = 0; i <= UINT8_MAX; ++i) {
        const auto value = static_cast<float>(i);
        const int corrected = gamma == 1 ? i : B_FloatToByte(UINT8_MAX * std::pow(value / UINT8_MAX, 1 / gamma) + 0.5f);
        gammaTable[i] = static_cast<uint8_t>(std::min(corrected << overbright.bits, UINT8_MAX));
        intensityTable[i] = B_FloatToByte(value * r_intensity->value);
    }
}

}  // namespace

void RE_UpdateGammaTables() {
    const BackendTraits traits = Backend_Traits();
    if (!traits.contextReady) return;
    const bool applied = DisplayAppliesTables(traits.postChainActive);
    overbright.bits = applied ? WantedOverbrightBits() : 0;
    // One bit gives 0.5 and two give 0.25, the inverse of the shift in BuildTables.
    overbright.identityLight = 1 / static_cast<float>(1 << overbright.bits);
    overbright.identityLightByte = B_FloatToByte(overbright.identityLight * UINT8_MAX);

    if (r_intensity->value <= 1) services.SetCvarForced("r_intensity", "1");
    BuildTables();

    if (!display.config.deviceGamma) return;
    // The identity ramp is sent too, not skipped, since it replaces a gamma ramp set by an earlier
    // call.
    const uint8_t* ramp = (applied && !traits.postChainActive ? gammaTable : kIdentityTable).data();
    services.SetDeviceGamma(ramp, ramp, ramp);
}

void R_ApplySoftwareGamma(std::span<uint8_t> bytes) {
    // Without a device ramp, R_LightScaleTexels has already put the gamma into the textures, and a
    // second pass would apply it twice.
    if (Backend_Traits().postChainActive || !display.config.deviceGamma) return;
    for (uint8_t& byte : bytes) byte = gammaTable[byte];
}

void R_LightScaleTexels(std::span<ByteColor> texels, bool withIntensity) {
    const BackendTraits traits = Backend_Traits();
    ColorTable table = withIntensity && traits.bakesIntensity ? intensityTable : kIdentityTable;
    if (!display.config.deviceGamma && !traits.postChainActive) {
        // Chains the two tables into one lookup, intensity first: if intensity turns 100 into 150,
        // the entry for 100 ends up as gammaTable[150].
        for (uint8_t& entry : table) entry = gammaTable[entry];
    }
    if (table == kIdentityTable) return;
    for (ByteColor& texel : texels) texel = {table[texel.r], table[texel.g], table[texel.b], texel.a};
}
