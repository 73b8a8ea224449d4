/*
 * Turns tables of cvar rows into live records and stores each record's address in the pointer that
 * its row names. On the way, a row may be replaced by the backend's version, skipped because a
 * window exists, or kept from the engine. One-time repairs of saved settings run between the
 * tables, so order matters: a version cvar is registered before its repair is considered, and the
 * repair runs before the cvars it changes are registered.
 */
#include <algorithm>
#include <deque>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvar_tables.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/settings/registration.h"

namespace {

constexpr float kSameNumberTolerance = 0.0001f;

/// A record that only this module knows.
CvarRecord* WithheldRecord(const CvarRow& row) {
    // A deque that grows at its end leaves its elements in place, so the pointers already given
    // out stay valid.
    static std::deque<CvarRecord> records;
    const auto known = std::ranges::find(records, row.name, &CvarRecord::name);
    if (known != records.end()) return &*known;
    return &records.emplace_back(CvarRecord{.name = row.name,
                                            .text = row.defaultText,
                                            .defaultText = row.defaultText,
                                            .value = B_TextToFloat(row.defaultText),
                                            .integer = B_TextToInt(row.defaultText)});
}

CvarRecord* Register(const CvarRow& row) {
    if (row.options & cvar_row::kWithheld) return WithheldRecord(row);
    CvarRecord* cvar = services.Cvar_Get(row.name, row.defaultText, row.flags);
    // The engine may return a record that another renderer registered as latched, so leaving the
    // flag out of the row is not enough.
    if (row.options & cvar_row::kNeverLatched) cvar->flags &= ~kCvarLatched;
    if (row.bounds.kind != kValidateNone) {
        services.SetCvarValidation(cvar, row.bounds.minimum, row.bounds.maximum, row.bounds.kind);
    }
    if (row.help) services.SetCvarHelpText(cvar, row.help);
    if (row.options & cvar_row::kWatched) services.SetCvarGroup(cvar, kCvarGroupRenderer);
    return cvar;
}

bool WindowExists() { return display.config.videoWidth != 0; }

void RegisterWithModuleChanges(std::span<const CvarRow> rows) {
    const std::span<const CvarRow> changes = Backend_ChangedCvars();
    for (const CvarRow& row : rows) {
        // Rows are matched by the pointer they fill, not by name, and a match replaces the whole
        // row, bounds and help included.
        const auto changed = std::ranges::find(changes, row.record, &CvarRow::record);
        const CvarRow& chosen = changed != changes.end() ? *changed : row;
        if ((chosen.options & cvar_row::kStartUpOnly) && WindowExists()) continue;
        *row.record = Register(chosen);
    }
}

// The repairs run before their cvars are registered, so they see what the configuration files have set.

bool SavedAs(const char* name, float value) {
    const char* text = services.GetCvarString(name);
    // Empty text never matches, not even a value of 0. A saved 1.25005 counts as 1.25, while 1.26
    // does not.
    return *text && B_AbsFloat(B_TextToFloat(text) - value) < kSameNumberTolerance;
}

int SavedInteger(const char* name) { return B_TextToInt(services.GetCvarString(name)); }

void RepairLighting() {
    if (!SavedAs("r_intensity", 1.25f)) return;
    if (!B_SameTextNoCase(services.GetCvarString("r_textureMode"), "GL_LINEAR_MIPMAP_NEAREST")) return;
    services.SetCvarForced("r_intensity", "1");
    services.SetCvarForced("r_textureMode", "GL_LINEAR_MIPMAP_LINEAR");
}

// All five values must match, so a player who changed just one of them keeps the whole set. The
// old pass count of 1 lies outside the 3 to 8 that the cvar's row allows, another reason to look
// before registration.
void RepairBloom() {
    if (!SavedAs("r_bloom_threshold", 0.25f) || !SavedAs("r_bloom_intensity", 0.5f)) return;
    if (SavedInteger("r_bloom_passes") != 1) return;
    if (SavedInteger("r_bloom_threshold_mode") != 0 || SavedInteger("r_bloom_modulate") != 0) return;
    services.SetCvarForced("r_bloom_threshold", "0.75");
    services.SetCvarForced("r_bloom_passes", "5");
    R_Print("Restored Dremm bloom defaults from obsolete Zarn profile values.\n");
}

void RepairOnce(const CvarRecord& version, void (*repair)()) {
    if (version.integer >= 1) return;
    repair();
    // Marked as done even when the repair found nothing to change, so a player who later picks the
    // old values keeps them.
    services.SetCvarForced(version.name, "1");
}

void LimitBloomBaseToPasses() {
    const bool offered = r_bloom_blend_base->validation != kValidateNone;
    if (!offered) return;
    // The pictures count from 0: with 5 passes the highest base is 4.
    services.SetCvarValidation(r_bloom_blend_base, "0", B_FormatTemp("%i", r_bloom_passes->integer - 1),
                               kValidateInteger);
}

}  // namespace

void R_RegisterCvars(std::span<const CvarRow> rows) {
    for (const CvarRow& row : rows) *row.record = Register(row);
}

void R_RegisterCommonCvars() {
    RegisterWithModuleChanges(kStatusCvars);
    RegisterWithModuleChanges(kRepairCvars);
    RepairOnce(*r_blLightingConfigVersion, RepairLighting);
    RepairOnce(*r_dremmBloomConfigVersion, RepairBloom);

    // Comes before the tables because a row without help leaves the description set here standing,
    // while a row with help replaces it.
    Backend_RegisterSettings();
    for (const auto& table : {kWorldCvars, kEffectCvars, kLightCvars, kOutputCvars, kToolCvars}) {
        RegisterWithModuleChanges(table);
    }
    // Reads both bloom cvars, so it has to follow kOutputCvars.
    LimitBloomBaseToPasses();
    services.SetCvarForced(kCaptureActiveCvar, "0");
    RegisterWithModuleChanges(kContextCvars);
}
