/*
 * Turns the version and extension texts of an OpenGL context into a GLxCapabilities record, and
 * answers questions about tiers and GLSL dialects from constant tables. The probe parses the
 * version first, since the feature flags, the debug-context query and the tier depend on it; the
 * hint comes last because it reads the tier and the flags. The tier, hint and dialect tables are
 * indexed by enumerator, so their rows must stay in the order of the enums.
 */
#include "renderer/glx/core/capabilities.h"

#include <algorithm>
#include <charconv>

#include "base/text/text.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/glx/core/report_text.h"

namespace {

/// A capability comes with a version, or earlier with either of two extensions.
struct CapabilityRule {
    // A pointer to member lets one loop fill all the flags that follow this pattern.
    // `debugContext` has no rule, as it is asked of the driver.
    bool GLxCapabilities::*flag;
    GLxVersion since;
    const char* extension;
    const char* otherExtension = nullptr;
};

// GL_KHR_debug stands in two rows, so `khrDebug` implies `debugOutput`, while GL_ARB_debug_output
// alone sets only `debugOutput`.
constexpr CapabilityRule kRules[] = {
    {&GLxCapabilities::mapBufferRange, {3, 0}, "GL_ARB_map_buffer_range"},
    {&GLxCapabilities::uniformBufferObject, {3, 1}, "GL_ARB_uniform_buffer_object"},
    {&GLxCapabilities::instancedArrays, {3, 3}, "GL_ARB_instanced_arrays"},
    {&GLxCapabilities::bufferStorage, {4, 4}, "GL_ARB_buffer_storage"},
    {&GLxCapabilities::sync, {3, 2}, "GL_ARB_sync"},
    {&GLxCapabilities::drawIndirect, {4, 0}, "GL_ARB_draw_indirect", "GL_ARB_multi_draw_indirect"},
    {&GLxCapabilities::multiDrawIndirect, {4, 3}, "GL_ARB_multi_draw_indirect"},
    {&GLxCapabilities::directStateAccess, {4, 5}, "GL_ARB_direct_state_access"},
    {&GLxCapabilities::khrDebug, {4, 3}, "GL_KHR_debug"},
    {&GLxCapabilities::debugOutput, {4, 3}, "GL_KHR_debug", "GL_ARB_debug_output"},
    {&GLxCapabilities::timerQuery, {3, 3}, "GL_ARB_timer_query", "GL_EXT_timer_query"},
};

constexpr const char* kTierNames[] = {"GL12", "GL2X", "GL3X", "GL41", "GL46"};
constexpr const char* kHintNames[] = {"fixed-function", "programmable", "modern", "high-end"};

// Row n describes the GLxTier of value n, so a context of 4.1 to 4.5 gets the "mac-modern" row.
constexpr GLxTierDescriptor kTiers[] = {
    {"fixed-function", false, false, false, false,
     "GLSL material compiler, dynamic stream VBO uploads, FBO postprocess, UBO frame/object constants, timer queries, "
     "sync-aware uploads, scene-linear HDR, tone mapping, color grading, bloom post chain, indirect and multidraw "
     "static-world submission"},
    {"programmable", true, false, false, false,
     "required FBO postprocess, UBO-backed frame/object constants, sync-required persistent uploads, scene-linear HDR, "
     "tone mapping, color grading, indirect and multidraw static-world submission"},
    {"performance", true, true, false, false,
     "persistent mapped buffer-storage uploads, direct-state access, and indirect/multidraw submission"},
    {"mac-modern", true, true, false, true,
     "required GL4.3 debug output, required GL4.4 buffer storage, required GL4.5 direct-state access, and required "
     "multi-draw-indirect submission"},
    {"high-end", true, true, true, false, "none"},
};

struct Dialect {
    const char* name;
    int version;
    GLxVersion since;
};

// Since {0, 0} makes the first dialect available to a context of any version, even one whose
// version text had no digits.
constexpr Dialect kDialects[] = {
    {"glsl120", 120, {0, 0}},        {"glsl130", 130, {3, 0}},        {"glsl150-compat", 150, {3, 2}},
    {"glsl330-compat", 330, {3, 3}}, {"glsl410-compat", 410, {4, 1}},
};

// Null for a value outside the table. The cast to size_t turns a negative value into a huge index,
// so one comparison covers both ends.
const Dialect* Find(GLxPostTarget dialect) {
    const auto index = static_cast<size_t>(dialect);
    return index < std::size(kDialects) ? &kDialects[index] : nullptr;
}

// Starts at the first digit: "4.6.0" gives 4.6 and "OpenGL ES 3.2" gives 3.2. from_chars leaves
// its target alone when it finds no number, so a text without digits gives 0.0.
GLxVersion ParseVersion(std::string_view text) {
    GLxVersion version;
    const char* const end = text.data() + text.size();
    const char* const major = std::find_if(text.data(), end, B_IsDigit);
    std::from_chars(major, end, version.major);
    const char* const point = std::find(major, end, '.');
    if (point != end) std::from_chars(point + 1, end, version.minor);
    return version;
}

// Tested from the highest down, so the first match wins: 4.5 fails the 4.6 test and lands in
// kGL41.
GLxTier TierOf(GLxVersion version) {
    if (version.AtLeast({4, 6})) return GLxTier::kGL46;
    if (version.AtLeast({4, 1})) return GLxTier::kGL41;
    if (version.AtLeast({3, 0})) return GLxTier::kGL3X;
    return version.AtLeast({2, 0}) ? GLxTier::kGL2X : GLxTier::kGL12;
}

GLxCapabilityHint HintOf(const GLxCapabilities& caps) {
    using enum GLxCapabilityHint;
    switch (caps.productTier) {
        case GLxTier::kGL12: return kFixedFunction;
        case GLxTier::kGL2X:
            // Extensions can lift a 2.x context to kModern, but its tier stays kGL2X.
            return caps.mapBufferRange && caps.uniformBufferObject && caps.instancedArrays ? kModern : kProgrammable;
        case GLxTier::kGL46: return caps.bufferStorage && caps.sync && caps.multiDrawIndirect ? kHighEnd : kModern;
        default: return kModern;
    }
}

bool IsDebugContext(GLxVersion version) {
    GLint flags = 0;
    // GL_CONTEXT_FLAGS exists from 3.0 on, and asking an older context for it raises a GL error.
    // Without the query the answer is false.
    if (version.AtLeast({3, 0}) && gl.GetIntegerv) gl.GetIntegerv(GL_CONTEXT_FLAGS, &flags);
    return flags & GL_CONTEXT_FLAG_DEBUG_BIT;
}

}  // namespace

// Keeps the address of `config`, which must outlive the result.
GLxCapabilities GLX_ProbeCapabilities(const GlConfig& config, const char* extensionText) {
    GLxCapabilities caps = {.glConfig = &config,
                            .extensions = GLX_TextOr(extensionText, ""),
                            .version = ParseVersion(B_FieldText(config.versionText))};
    const auto listed = [&](const char* name) { return name && GL_ListHasExtension(caps.extensions, name); };
    for (const CapabilityRule& rule : kRules) {
        // Either source is enough: a 3.3 context that lists GL_ARB_buffer_storage gets
        // `bufferStorage` although its rule says 4.4.
        caps.*rule.flag = caps.version.AtLeast(rule.since) || listed(rule.extension) || listed(rule.otherExtension);
    }
    caps.debugContext = IsDebugContext(caps.version);
    caps.productTier = TierOf(caps.version);
    caps.capabilityHint = HintOf(caps);
    return caps;
}

const char* GLX_TierShortName(GLxTier tier) { return GLX_NameIn(kTierNames, tier); }
const char* GLX_CapabilityHintName(GLxCapabilityHint hint) { return GLX_NameIn(kHintNames, hint); }

const GLxTierDescriptor& GLX_TierDescription(GLxTier tier) {
    // A value past the end, kCount included, gets the last row.
    return kTiers[std::min(static_cast<size_t>(tier), std::size(kTiers) - 1)];
}

const char* GLX_GlslDialectName(GLxPostTarget dialect) { return Find(dialect) ? Find(dialect)->name : "unknown"; }
int GLX_GlslDialectVersion(GLxPostTarget dialect) { return Find(dialect) ? Find(dialect)->version : 0; }

bool GLX_GlslDialectAvailable(GLxPostTarget dialect, GLxVersion context) {
    return Find(dialect) && context.AtLeast(Find(dialect)->since);
}
