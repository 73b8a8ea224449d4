/*
 * Runs the renderer's extension start-up against a made-up GL driver and checks the anisotropy it
 * settles on and the line it prints. The two GL queries answer from the global `driver`, which
 * each case fills before it sets the cvars and calls `R_InitExtensions`. The fixture installs
 * those queries in the global `gl` table and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/api/enums.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

constexpr const char* kAnisotropy = "GL_EXT_texture_filter_anisotropic";

/// What the driver answers, as a driver with only the anisotropic filter in its list would.
struct FakeDriver {
    const char* renderer = "";
    const char* extensions = kAnisotropy;
    int anisotropyMaximum = 0;
} driver;

// A plain function pointer carries no state, so the answers come from the global `driver`. Names
// other than the renderer and the extension list get "2.1".
const GLubyte* APIENTRY GetString(GLenum which) {
    const char* text = which == GL_RENDERER ? driver.renderer : which == GL_EXTENSIONS ? driver.extensions : "2.1";
    return reinterpret_cast<const GLubyte*>(text);
}

// Any question except the anisotropy maximum is answered with 2048.
void APIENTRY GetIntegerv(GLenum question, GLint* answer) {
    constexpr GLint kTextureSize = 2048;
    *answer = question == GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT ? driver.anisotropyMaximum : kTextureSize;
}

class Extensions : public testing::Test {
protected:
    Extensions() {
        // Cleared first, so the table holds just the two fakes set below.
        R_ClearGLFunctions();
        gl.GetString = GetString;
        gl.GetIntegerv = GetIntegerv;
    }
    ~Extensions() override { R_ClearGLFunctions(); }

    FakeEngine engine;
};

struct AnisotropyCase {
    const char* renderer;
    const char* extensions;
    int driverMaximum;
    const char* enabled;  ///< r_ext_texture_filter_anisotropic
    const char* wanted;   ///< r_ext_max_anisotropy
    int anisotropy;       ///< What mipmapped images get; 0 when the filter is not in use.
    std::string line;
};

TEST_F(Extensions, AnisotropyIsUsedUpToTheDriversMaximumExceptOnTheSoftwareRasteriser) {
    const std::string name = kAnisotropy;
    // The result is the smaller of the wanted value and the driver's maximum: 8 of 16 gives 8, 32
    // of 16 gives 16. A maximum of 0 counts as unsupported. The last case shows that an extension
    // missing from the list is reported as not found even on the software renderer.
    const AnisotropyCase cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", kAnisotropy, 16, "1", "8", 0, "..." + name + " not properly supported!\n"},
        {"Radeon RX 6600", kAnisotropy, 16, "1", "8", 8, "...using " + name + " (max: 16)\n"},
        {"Radeon RX 6600", kAnisotropy, 16, "1", "32", 16, "...using " + name + " (max: 16)\n"},
        {"Radeon RX 6600", kAnisotropy, 0, "1", "8", 0, "..." + name + " not properly supported!\n"},
        {"Radeon RX 6600", kAnisotropy, 16, "0", "8", 0, "...ignoring " + name + "\n"},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "", 16, "1", "8", 0, "..." + name + " not found\n"},
    };
    for (const AnisotropyCase& c : cases) {
        // Replaces all three answers, so nothing carries over from the previous case.
        driver = {c.renderer, c.extensions, c.driverMaximum};
        engine.SetCvar("r_ext_texture_filter_anisotropic", c.enabled);
        engine.SetCvar("r_ext_max_anisotropy", c.wanted);
        R_InitExtensions();
        const std::string printed = engine.TakePrinted();
        SCOPED_TRACE(testing::Message() << c.renderer << ", maximum " << c.driverMaximum << ", cvars " << c.enabled
                                        << " " << c.wanted);
        EXPECT_EQ(glCaps.anisotropy, c.anisotropy);
        EXPECT_NE(printed.find(c.line), std::string::npos) << printed;
        // The first and last places of the name coincide only when it is printed once. That it is
        // printed at all follows from the check above.
        EXPECT_EQ(printed.find(name), printed.rfind(name)) << "one verdict only:\n" << printed;
    }
}

}  // namespace
