/*
 * Checks how a version string and an extension list turn into a tier, a capability hint and single
 * feature flags. Most tests go through one helper that fills a GlConfig and probes it, so no GL
 * context is needed. The last test calls the tier descriptions and the GLSL dialect check
 * directly, out-of-range values included.
 */
#include <gtest/gtest.h>

#include "base/text/format.h"
#include "renderer/glx/core/capabilities.h"

namespace {

GLxCapabilities Probe(const char* version, const char* extensions) {
    // Static storage keeps the config alive after the return. It is cleared on each call, so
    // nothing carries over from the previous probe.
    static GlConfig config;
    config = {};
    B_Format(config.versionText, "%s", version);
    return GLX_ProbeCapabilities(config, extensions);
}

struct TierCase {
    const char* version;
    const char* extensions;
    GLxTier tier;
    GLxCapabilityHint hint;
};

constexpr const char* kModernGL2 = "GL_ARB_map_buffer_range GL_ARB_uniform_buffer_object GL_ARB_instanced_arrays";

TEST(GLxCapabilities, TierAndHintFollowTheVersion) {
    using enum GLxTier;
    using enum GLxCapabilityHint;
    // The major number outranks the minor: "5.0" reaches the 4.6 tier although its minor is 0.
    // Extensions lift the hint of 2.1 but not that of 1.4, and an empty version ends in the lowest
    // tier.
    const TierCase cases[] = {
        {"4.6.0 NVIDIA 535.54", "", kGL46, kHighEnd},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "", kGL41, kModern},
        {"5.0", "", kGL46, kHighEnd},
        {"4.0", "", kGL3X, kModern},
        {"3.0 Mesa", "", kGL3X, kModern},
        {"2.1", kModernGL2, kGL2X, kModern},
        {"2.1", "GL_ARB_map_buffer_range GL_ARB_uniform_buffer_object", kGL2X, kProgrammable},
        {"1.4", kModernGL2, kGL12, kFixedFunction},
        {"", "", kGL12, kFixedFunction},
    };
    for (const TierCase& c : cases) {
        const GLxCapabilities caps = Probe(c.version, c.extensions);
        EXPECT_EQ(caps.productTier, c.tier) << c.version;
        EXPECT_EQ(caps.capabilityHint, c.hint) << c.version << " / " << c.extensions;
    }
    EXPECT_EQ(Probe("4.6.0 NVIDIA", "").version.minor, 6);
}

TEST(GLxCapabilities, ExtensionsCountOnlyAsWholeNames) {
    EXPECT_FALSE(Probe("2.1", "GL_ARB_sync_extra GL_ARB_synchronised").sync);
    // The first name merely starts with GL_ARB_sync, so the search has to go on past a partial
    // match.
    EXPECT_TRUE(Probe("2.1", "GL_ARB_sync_extra GL_ARB_sync").sync);
    const GLxCapabilities debug = Probe("4.2", "GL_ARB_debug_output");
    EXPECT_TRUE(debug.debugOutput);
    EXPECT_FALSE(debug.khrDebug);
    EXPECT_TRUE(Probe("3.3", "GL_ARB_multi_draw_indirect").drawIndirect);
    EXPECT_STREQ(Probe("3.3", nullptr).extensions, "");
}

TEST(GLxCapabilities, DescriptorsAndDialects) {
    EXPECT_STREQ(GLX_TierDescription(GLxTier::kGL3X).productName, "performance");
    EXPECT_TRUE(GLX_TierDescription(GLxTier::kGL41).macCeiling);
    EXPECT_FALSE(GLX_TierDescription(GLxTier::kGL46).macCeiling);
    // The two lookups treat kCount differently: the description falls back to the high-end entry,
    // the short name to "unknown".
    EXPECT_STREQ(GLX_TierDescription(GLxTier::kCount).productName, "high-end");
    EXPECT_STREQ(GLX_TierShortName(GLxTier::kCount), "unknown");
    EXPECT_TRUE(GLX_GlslDialectAvailable(GLxPostTarget::kGlsl330, {3, 3}));
    EXPECT_FALSE(GLX_GlslDialectAvailable(GLxPostTarget::kGlsl410, {4, 0}));
    EXPECT_FALSE(GLX_GlslDialectAvailable(static_cast<GLxPostTarget>(9), {4, 6}));
}

}  // namespace
