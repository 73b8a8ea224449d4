/*
 * Switches a whole group of cvars at once to the values of a named profile and works out which
 * profile the current values amount to. One table holds a value for each cvar and profile;
 * applying a profile forces its column into the cvars, and matching compares the live texts with
 * that column. Nothing remembers an applied profile, so the active name is worked out afresh each
 * time and turns to "custom" once a single listed cvar differs. At startup the cvars must be
 * registered before the startup profile is applied, while the console command can apply, clear or
 * list at run time.
 */
#include "renderer/glx/profiles/profiles.h"

#include <algorithm>
#include <array>

#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/glx/core/report_text.h"

namespace {

using namespace cvar_row;

// Null until GLX_ProfileRegisterCvars has run. It holds the startup choice only, which need not
// agree with the values the other cvars have now.
CvarRecord* r_glxProfile;

constexpr CvarRow kCvars[] = {
    {ZARN_CVAR(r_glxProfile), "", kSaved, kAny, 0,
     "Apply a named GLx startup profile during renderer registration: off, rc, stress, manual, or blank for manual "
     "cvars."},
};

// Sizes both the value rows and the name list, so a new profile before kCount needs a column in
// every row and a name as well.
constexpr int kProfiles = static_cast<int>(GLxProfile::kCount);
constexpr size_t kCvarTextSize = 64;

/// A cvar's value in each profile.
struct ProfileRow {
    const char* cvar;
    // Indexed by GLxProfile, so the order is off, rc, stress. A row with too few values still
    // compiles and leaves a null pointer at its end.
    std::array<const char*, kProfiles> values;
};

// Rc and stress differ only in r_glxStaticWorldMultiDrawIndirectCompact, 0 against 1, so that cvar
// alone tells them apart when a match is looked for. Values are compared as text, which means that
// "1.0" in a cvar does not match a "1" here.
constexpr ProfileRow kProfileTable[] = {
    {"r_fbo", {"0", "1", "1"}},
    {"r_bloom", {"0", "2", "2"}},
    {"r_bloom_passes", {"5", "3", "3"}},
    {"r_hdrBloomFormat", {"0", "0", "0"}},
    {"r_vbo", {"0", "1", "1"}},
    {"r_glxWorldRenderer", {"0", "1", "1"}},
    {"r_glxStreamDraw", {"0", "1", "1"}},
    {"r_glxStreamDrawKeyMode", {"0", "0", "0"}},
    {"r_glxStreamDrawMultitexture", {"0", "1", "1"}},
    {"r_glxStreamDrawFog", {"0", "1", "1"}},
    {"r_glxStreamDrawDepthFragment", {"0", "1", "1"}},
    {"r_glxStreamDrawTexMods", {"0", "1", "1"}},
    {"r_glxStreamDrawEnvironment", {"0", "1", "1"}},
    {"r_glxStreamDrawDynamicLights", {"0", "auto", "auto"}},
    {"r_glxDlightScissor", {"0", "auto", "auto"}},
    {"r_glxDlightProjectedProgram", {"0", "0", "0"}},
    {"r_glxDlightProjectedMdi", {"0", "0", "0"}},
    {"r_glxStreamDrawScreenMaps", {"0", "0", "0"}},
    {"r_glxStreamDrawVideoMaps", {"0", "0", "0"}},
    {"r_glxStreamDrawShadows", {"0", "1", "1"}},
    {"r_glxStreamDrawBeams", {"0", "1", "1"}},
    {"r_glxStreamDrawPostProcess", {"0", "1", "1"}},
    {"r_glxMaterialRenderer", {"0", "1", "1"}},
    {"r_glxMaterialPrecache", {"0", "1", "1"}},
    {"r_glxGpuTiming", {"0", "1", "1"}},
    {"r_glxGpuPassTiming", {"0", "1", "1"}},
    {"r_glxStaticWorldArena", {"0", "1", "1"}},
    {"r_glxStaticWorldArenaDraw", {"0", "1", "1"}},
    {"r_glxStaticWorldDraw", {"0", "1", "1"}},
    {"r_glxStaticWorldSoftDraw", {"0", "1", "1"}},
    {"r_glxStaticWorldDrawPolicy", {"full", "full", "full"}},
    {"r_glxStaticWorldMultiDraw", {"0", "1", "1"}},
    {"r_glxStaticWorldPacketBatch", {"0", "1", "1"}},
    {"r_glxStaticWorldIndirectBuffer", {"0", "1", "1"}},
    {"r_glxStaticWorldIndirectDraw", {"0", "1", "1"}},
    {"r_glxStaticWorldMultiDrawIndirect", {"0", "1", "1"}},
    {"r_glxStaticWorldMultiDrawIndirectCompact", {"0", "0", "1"}},
    {"r_glxStaticWorldMultiDrawIndirectSpans", {"0", "1", "1"}},
};

// In the order of GLxProfile. These are also the words written to r_glxProfile, so each must be
// one that GLX_ParseProfileName accepts.
constexpr const char* kProfileNames[kProfiles] = {"off", "rc", "stress"};

// Several words may lead to one profile, but only the word in kProfileNames is ever written back.
constexpr struct {
    const char* name;
    GLxProfile profile;
} kProfileWords[] = {
    {"off", GLxProfile::kOff},       {"baseline", GLxProfile::kOff}, {"compat", GLxProfile::kOff},
    {"rc", GLxProfile::kRc},         {"parity", GLxProfile::kRc},    {"candidate", GLxProfile::kRc},
    {"stress", GLxProfile::kStress},
};

/// The words that name no profile, but leave the cvars as they are.
constexpr const char* kManualWords[] = {"manual", "custom", "clear"};
/// The order in which the status looks for a profile that all cvars match.
constexpr GLxProfile kMatchOrder[] = {GLxProfile::kRc, GLxProfile::kStress, GLxProfile::kOff};

constexpr const char* kUsage[] = {
    "usage: glxprofile [off|rc|stress|manual|status]\n",
    "  off     restore compatibility defaults for the cvars owned by the GLx profile\n",
    "  rc      conservative release-candidate profile: world, stream, dynamic scene, material, bloom, timing\n",
    "  stress  rc profile plus indirect static-world stress paths\n",
    "  manual  clear r_glxProfile without changing the current cvars\n",
};

using CvarText = std::array<char, kCvarTextSize>;

// The array starts zeroed, so the text is empty when the copy service is absent. It is returned by
// value, and a pointer to its data lasts only as long as the caller's copy.
CvarText CurrentText(const char* name) {
    CvarText text{};
    if (services.CopyCvarString) services.CopyCvarString(name, text.data(), static_cast<int>(text.size()));
    return text;
}

// The index is not checked, so the profile must be a real one, below kCount.
const char* Value(const ProfileRow& row, GLxProfile profile) { return row.values[static_cast<size_t>(profile)]; }

bool IsManualWord(std::string_view word) {
    return std::ranges::any_of(kManualWords, [&](const char* manual) { return B_SameTextNoCase(word, manual); });
}

bool IsAnyOf(std::string_view word, std::initializer_list<const char*> names) {
    return std::ranges::any_of(names, [&](const char* name) { return B_SameTextNoCase(word, name); });
}

// An empty r_glxProfile makes GLX_ApplyStartupProfile return early, so a later registration that
// finds it empty leaves the cvars as they are.
void ClearStartupProfile() {
    services.SetCvarForced("r_glxProfile", "");
    R_Print("glxprofile: startup profile cleared; current cvars unchanged\n");
}

}  // namespace

// The manual words also give nullopt here, so callers have to test for those first or they would
// be reported as unknown.
std::optional<GLxProfile> GLX_ParseProfileName(std::string_view text) {
    for (const auto& [name, profile] : kProfileWords) {
        if (B_SameTextNoCase(text, name)) return profile;
    }
    return std::nullopt;
}

const char* GLX_ProfileName(GLxProfile profile) { return GLX_NameIn(kProfileNames, profile); }

// The name written is the profile's main one: "glxprofile parity" stores "rc". At startup
// r_glxProfile is itself the source and is left untouched, so a "candidate" there keeps its
// spelling.
void GLX_ApplyProfile(GLxProfile profile, bool writeProfileCvar, bool atStartup) {
    if (writeProfileCvar) services.SetCvarForced("r_glxProfile", GLX_ProfileName(profile));
    for (const ProfileRow& row : kProfileTable) services.SetCvarForced(row.cvar, Value(row, profile));
    if (atStartup) return R_Print("glxprofile: applied %s startup profile\n", GLX_ProfileName(profile));
    R_Print("glxprofile: applied %s profile\n", GLX_ProfileName(profile));
    R_Print(
        "glxprofile: FBO and stream settings apply automatically; reload the map for VBO/static-world resources.\n");
}

// Stops at the first cvar that differs. Case is ignored, so "AUTO" matches "auto". No value in the
// table is empty, so an empty text fails every profile.
bool GLX_ProfileMatches(GLxProfile profile) {
    return std::ranges::all_of(kProfileTable, [&](const ProfileRow& row) {
        return B_SameTextNoCase(CurrentText(row.cvar).data(), Value(row, profile));
    });
}

const char* GLX_ActiveProfileName() {
    for (const GLxProfile profile : kMatchOrder) {
        if (GLX_ProfileMatches(profile)) return GLX_ProfileName(profile);
    }
    return "custom";
}

const char* GLX_StartupProfileText() { return GLX_TextOr(r_glxProfile ? r_glxProfile->text : nullptr, "manual"); }

void GLX_ProfileRegisterCvars() { R_RegisterCvars(kCvars); }

// Reads r_glxProfile without a null test, so GLX_ProfileRegisterCvars has to come first.
void GLX_ApplyStartupProfile() {
    const std::string_view named = B_TextOrEmpty(r_glxProfile->text);
    if (named.empty() || B_SameTextNoCase(named, "manual") || B_SameTextNoCase(named, "custom")) return;
    if (const std::optional<GLxProfile> profile = GLX_ParseProfileName(named)) {
        return GLX_ApplyProfile(*profile, false, true);
    }
    R_Warn("glxprofile: unknown r_glxProfile '%s'; expected off, rc, stress, manual, or blank\n", r_glxProfile->text);
}

void GLX_PrintProfileStatus() {
    R_Print("glxprofile: active %s, startup %s\n", GLX_ActiveProfileName(), GLX_StartupProfileText());
    for (const ProfileRow& row : kProfileTable) {
        const CvarText text = CurrentText(row.cvar);
        // The longest name in the table has 40 characters, so a width of 42 keeps the values in
        // one column.
        R_Print("  %-42s %s\n", row.cvar, GLX_TextOr(text.data(), "<unset>"));
    }
}

void GLX_PrintProfileUsage() {
    // The line goes through "%s" so that a percent sign in the usage text would not be taken as a
    // format.
    for (const char* line : kUsage) R_Print("%s", line);
}

// Words for reports and for clearing are tried before profile names. An unknown word changes no
// cvar and gets a warning with the usage.
void GLX_ProfileCommand() {
    // The command's own name counts as argument 0, so fewer than two means that no word was given.
    if (services.ArgCount() < 2) {
        GLX_PrintProfileStatus();
        return GLX_PrintProfileUsage();
    }
    const char* word = services.ArgText(1);
    if (IsAnyOf(word, {"status", "current"})) return GLX_PrintProfileStatus();
    if (IsAnyOf(word, {"list", "help"})) return GLX_PrintProfileUsage();
    if (IsManualWord(word)) return ClearStartupProfile();
    if (const std::optional<GLxProfile> profile = GLX_ParseProfileName(word)) {
        return GLX_ApplyProfile(*profile, true, false);
    }
    R_Warn("glxprofile: unknown profile '%s'\n", word);
    GLX_PrintProfileUsage();
}
