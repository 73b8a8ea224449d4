/*
 * Checks the platform layer's file listing, library loading, console text conversion and search
 * for the retail install. The listing and install tests build small folder trees under a test
 * core's root and compare the paths that come back. The text tests keep one converter or one text
 * view across calls, because each call depends on what the one before it left behind.
 */
#include "engine/platform/system.h"

#include <gmock/gmock.h>

#include "abi/steam/application.h"
#include "engine/platform/system/console_text.h"
#include "engine/platform/system/retail_install.h"
#include "engine/platform/system/vdf.h"
#include "tests/support/core/test_core.h"

using testing::ElementsAre;

namespace {

TEST(System, ListsFilesOrDirectories) {
    TestCore core;
    for (const char* name : {"b.txt", "A.TXT", "c.cfg", "sub/d.txt"}) core.AddFile(name, "");
    const std::string folder = core.PathOf("");
    EXPECT_THAT(Sys_ListDirectory(folder.c_str(), ".txt", nullptr, 1), ElementsAre("A.TXT", "b.txt", "sub/d.txt"));
    EXPECT_THAT(Sys_ListDirectory(folder.c_str(), ".c*", nullptr, 0), ElementsAre("c.cfg"));
    // The filter replaces the extension: sub/d.txt is listed although .cfg was asked for. Its
    // backslash matches the forward slash in the path.
    EXPECT_THAT(Sys_ListDirectory(folder.c_str(), ".cfg", "sub\\*", 1), ElementsAre("sub/d.txt"));
    EXPECT_THAT(Sys_ListDirectory(folder.c_str(), "/", nullptr, 0), ElementsAre("sub", ".", ".."));
}

TEST(System, LoadsOnlyWhatIsNamedLikeALibrary) {
    // A name without a dot counts as its own extension and raises an error. One that looks like a
    // library but cannot be loaded gives null instead.
    EXPECT_EQ(RaisedError([] { Sys_LoadLibrary("plain"); }),
              "Sys_LoadLibrary: Unable to load library with 'plain' extension");
    EXPECT_EQ(Sys_LoadLibrary("missing.so.1"), nullptr);
}

TEST(ConsoleText, DropsColorsAndHoldsTheLastLineEndBack) {
    ConsoleTextConverter converter;
    // The colour code goes, a lone carriage return becomes a full line end, and the final line end
    // is kept for the next call, which puts it in front of its own text.
    EXPECT_EQ(converter.Convert("^1a\r\nb\rc\n"), "a\r\nb\r\nc");
    EXPECT_EQ(converter.Convert("d^^ e"), "\r\nd^^ e");
    // One call gives at most 8191 characters; the rest of the 10000 is cut off.
    EXPECT_EQ(converter.Convert(std::string(10000, 'x')).size(), 8191u);
}

TEST(RetailInstall, TokensMayHoldEscapes) {
    // Each call moves the view past the token it returns. The brace ends a bare word without a
    // space, and a quote left open runs to the end of the text.
    std::string_view text = R"( "a\"b" word{ "open)";
    EXPECT_EQ(Sys_NextVdfToken(text).text, "a\"b");
    EXPECT_EQ(Sys_NextVdfToken(text).text, "word");
    EXPECT_EQ(Sys_NextVdfToken(text).kind, VdfKind::kOpen);
    EXPECT_EQ(Sys_NextVdfToken(text).text, "open");
    EXPECT_EQ(Sys_NextVdfToken(text).kind, VdfKind::kEnd);
}

TEST(RetailInstall, IsFoundInTheLibraryThatReallyHoldsIt) {
    TestCore core;
    const std::string app = std::to_string(RETAIL_STEAM_APP_NUMBER);
    const std::string steam = core.PathOf("steam");
    const auto library = [&](const char* name) {
        return "{ path \"" + core.PathOf(name) + "\" apps { " + app + " 55 } }";
    };
    EXPECT_EQ(Sys_RetailDirFromSteamRoot(steam), "");

    // With an empty installdir the search falls back to the default folder name, which the next
    // file creates.
    core.AddFile("steam/steamapps/appmanifest_" + app + ".acf", "installdir \"\"");
    core.AddFile("steam/steamapps/common/Brask Live/baseb3/default.cfg", "");
    EXPECT_EQ(Sys_RetailDirFromSteamRoot(steam + '/'), steam + "/steamapps/common/Brask Live");

    // The first library claims the app but has no manifest on disk, so it is passed over. The
    // second then wins over the install under the Steam root, which still exists.
    core.AddFile("steam/steamapps/libraryfolders.vdf",
                 "folders { a " + library("stale") + " b " + library("second") + " }");
    core.AddFile("second/steamapps/appmanifest_" + app + ".acf", "AppState { InstallDir Game }");
    core.AddFile("second/steamapps/common/Game/baseb3/pak00.pk3", "");
    EXPECT_EQ(Sys_RetailDirFromSteamRoot(steam), core.PathOf("second/steamapps/common/Game"));
}

}  // namespace
