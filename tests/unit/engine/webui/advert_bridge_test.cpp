/*
 * Runs the advertisement bridge from its init to its shutdown and checks the cell states and
 * status lines it reports on the way. The bridge keeps its state between calls, so the later
 * expectations depend on the calls before them.
 */
#include <gmock/gmock.h>

#include <string>

#include "engine/common/cvar/cvar.h"
#include "engine/webui/advert_bridge.h"
#include "tests/support/client/test_client.h"

using testing::HasSubstr;

namespace {

std::string CellText(int cell) {
    // Left uninitialised, so the call has to terminate it even where there is nothing to tell, as
    // for cell 0.
    char text[64];
    CL_AdvertBridge_CellStateText(cell, text, sizeof(text));
    return text;
}

std::string BridgeLine(int line) {
    char text[128];
    CL_AdvertBridge_BridgeStatusLine(line, text, sizeof(text));
    return text;
}

TEST(AdvertBridgeTest, CellsAreActiveOrActivatedAsTheModulesSay) {
    TestClient client;
    CL_AdvertBridge_InitCGame();
    CL_AdvertBridge_SetActiveCell(5);
    CL_AdvertBridge_ActivateCell(5);
    EXPECT_EQ(CL_AdvertBridge_CellState(5), 2) << "activated wins over active";
    EXPECT_EQ(CellText(5), "cell 5 activated");
    EXPECT_EQ(CellText(6), "cell 6 available");
    EXPECT_EQ(CellText(0), "");
    CL_AdvertBridge_SetActiveCell(-3);
    EXPECT_EQ(BridgeLine(1), "active=0 activated=0") << "a negative cell is none, and clears the activated one";
    CL_AdvertBridge_SetFrame(12);
    EXPECT_THAT(BridgeLine(0), HasSubstr("state: active frame=12 view="));
    EXPECT_EQ(BridgeLine(2), "");
    EXPECT_TRUE(CL_AdvertBridge_InputAllowed());
    EXPECT_STREQ(Cvar_TextOf("ui_advertisementBridgeProvider"), "Unavailable");
    CL_AdvertBridge_ShutdownCGame();
    // Shutdown also takes the frame from 12 back to 0.
    EXPECT_THAT(BridgeLine(0), HasSubstr("state: idle frame=0"));
}

}  // namespace
