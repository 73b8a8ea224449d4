// The module's two console reports over a back-end state of the test's own: the order of gfxinfo's format lines and
// the form of the output-backend line in each report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/module/diagnostics.h"
#include "renderer/vulkan/module/settings.h"
#include "tests/support/renderer/print_capture.h"

namespace {

// Splits at newlines and drops them. A newline at the very end adds no empty last line, so the
// line count is that of the printed lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

/// The index of the first line that begins with `lead`; the line count when none does.
size_t LineStarting(const std::vector<std::string>& lines, std::string_view lead) {
    // When nothing matches, the search returns the end iterator, whose distance from the start is
    // the line count. Callers compare with size() before they use the index.
    const auto found = std::ranges::find_if(lines, [lead](const std::string& line) { return line.starts_with(lead); });
    return size_t(found - lines.begin());
}

// The r_outputBackend value that both reports print as "hdr10-pq".
constexpr int kRequestHdr10 = 3;

// Both reports read global state, so the fixture fills the service table, the setting pointers and
// vk before each test, and the tests read what was printed from the shared text `printed`.
class VulkanReports : public ::testing::Test {
protected:
    void SetUp() override {
        services.Print = CapturePrint;
        // Settings looked up by name answer 0 or an empty text, so the reports do not depend on a
        // real configuration.
        services.GetCvarInteger = [](const char*) { return 0; };
        services.GetCvarString = [](const char*) { return ""; };
        // These global pointers share one blank record. A setting that the reports come to read
        // through a pointer needs to be added here.
        for (CvarRecord** setting :
             {&r_hdrDisplay, &r_hdrDisplayPaperWhite, &r_hdrDisplayMaxLuminance, &r_tonemap, &r_tonemapExposure, &r_hdr,
              &r_bloom_threshold, &r_bloom_soft_knee, &r_bloom_intensity}) {
            *setting = &blank;
        }
        // This setting has a record of its own because it alone must hold a value other than
        // blank.
        r_outputBackend = &backend;
        backend.integer = kRequestHdr10;
        // Cleared before the fields below are filled. In this cleared state the selected output
        // reads as sdr-srgb, although the request is for HDR10.
        vk = {};
        // Presentation, colour and capture all differ, so that each of gfxinfo's format lines is printed.
        vk.present_format.format = VK_FORMAT_B8G8R8A8_UNORM;
        vk.color_format = VK_FORMAT_R16G16B16A16_SFLOAT;
        vk.capture_format = VK_FORMAT_R8G8B8A8_UNORM;
        vk.depth_format = VK_FORMAT_D24_UNORM_S8_UINT;
        std::strcpy(vk.display_output.note, "no HDR display");
        printed.clear();
    }
    void TearDown() override {
        // The service table and vk are global, so they are emptied again for whatever test runs
        // next in the program.
        services = {};
        vk = {};
    }

    CvarRecord blank{};
    CvarRecord backend{};
};

TEST_F(VulkanReports, GfxInfoTellsTheOutputBackendRightAfterThePresentation) {
    R_VkGfxInfo();
    const std::vector<std::string> lines = Lines(printed);
    const size_t presentation = LineStarting(lines, " presentation: ");
    // Stops the test when the line is missing, since the loop below counts from this index.
    ASSERT_LT(presentation, lines.size()) << printed;
    const char* const following[] = {" output backend: request hdr10-pq, selected sdr-srgb, ",
                                     " color: ", " capture: ", " depth: ", "MODE: "};
    // The five lines must follow the presentation line directly and in this order; a line inserted
    // between them fails the test.
    for (size_t i = 0; i < std::size(following); ++i) {
        // Checked on each pass, so that output which ends too early fails here and is not indexed
        // past its end.
        ASSERT_LT(presentation + 1 + i, lines.size()) << printed;
        EXPECT_TRUE(lines[presentation + 1 + i].starts_with(following[i])) << following[i] << "\n" << printed;
    }
    EXPECT_EQ(printed.find("reason:"), std::string::npos) << "the reason is vkinfo's";
}

TEST_F(VulkanReports, VkInfoTellsTheOutputBackendAtTheMarginWithTheReason) {
    R_VkInfo_f();
    const std::vector<std::string> lines = Lines(printed);
    // The lead has no space in front, which sets this line apart from the indented one in gfxinfo.
    const size_t line = LineStarting(lines, "output backend: ");
    ASSERT_LT(line, lines.size()) << printed;
    EXPECT_EQ(lines[line],
              "output backend: request hdr10-pq, selected sdr-srgb, native sdr-srgb, display HDR disabled, headroom "
              "1.00, SDR white 203 nits, display max 203 nits, ICC no/0, driver unknown, display unknown, reason: no "
              "HDR display");
    // An index equal to the line count means not found: the indented form must not appear in this
    // report.
    EXPECT_EQ(LineStarting(lines, " output backend"), lines.size()) << printed;
    EXPECT_TRUE(lines[line - 1].starts_with("display HDR: ")) << printed;

    // An empty note has to be printed as "none". Clearing `printed` first confines the search to
    // the second report.
    vk.display_output.note[0] = '\0';
    printed.clear();
    R_VkInfo_f();
    EXPECT_NE(printed.find("display unknown, reason: none\n"), std::string::npos) << printed;
}

}  // namespace
