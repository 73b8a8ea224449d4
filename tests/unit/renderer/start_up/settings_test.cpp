#include <gtest/gtest.h>

#include "renderer/common/settings/cvars.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

// The colour pipeline registers some of the renderer's cvars first, with shorter descriptions of its own; the
// renderer's registration comes after it, and its description is the one the console shows.
TEST(Settings, TheOutputBackendKeepsTheRenderersDescription) {
    FakeEngine engine;
    ASSERT_NE(r_outputBackend->description, nullptr);
    EXPECT_STREQ(r_outputBackend->description,
                 "Final display output backend: 0 auto, 1 SDR sRGB, 2 Windows scRGB, 3 HDR10 PQ, 4 macOS EDR, 5 Linux "
                 "experimental HDR telemetry/prototype. Non-SDR output requires r_hdr 1 and platform support. Applies "
                 "immediately.");
}

}  // namespace
