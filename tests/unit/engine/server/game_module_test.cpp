#include <gtest/gtest.h>

#include "abi/game/game_api.h"
#include "engine/server/game/game_module.h"

namespace {

void Shutdown(int) {}
void RunFrame(int) {}
int ConsoleCommand() { return 0; }

TEST(GameModuleAddress, IsTheFirstFilledEntryOfTheTable) {
    GameExportTable exports{};
    EXPECT_EQ(SV_GameModuleAddress(exports), nullptr);

    // A module that leaves its first entries empty is still found by the next that it filled.
    exports.ConsoleCommand = ConsoleCommand;
    EXPECT_EQ(SV_GameModuleAddress(exports), reinterpret_cast<const void*>(ConsoleCommand));
    exports.RunFrame = RunFrame;
    EXPECT_EQ(SV_GameModuleAddress(exports), reinterpret_cast<const void*>(RunFrame));
    exports.Shutdown = Shutdown;
    EXPECT_EQ(SV_GameModuleAddress(exports), reinterpret_cast<const void*>(Shutdown));
}

}  // namespace
