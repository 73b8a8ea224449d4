/*
 * Builds the sample web packs from the data folder in memory and checks that their contents agree
 * with each other. The fixture generates the packs anew for each test; `Load` then parses one of
 * them and `Read` takes a file out of it as text. The tests search that text with regular
 * expressions for the files a page refers to and for the API methods a script calls.
 */
#include <gmock/gmock.h>

#include <regex>
#include <set>
#include <string>

#include "engine/webui/pack/web_pak.h"
#include "tests/support/core/test_core.h"
#include "tools/datagen/pipeline/build.h"
#include "tools/datagen/web/web_packs.h"

namespace {

/// The methods that the page API object offers.
const std::set<std::string> kPageMethods = {
    "IsPakFilePresent",
    "IsGameRunning",
    "SendGameCommand",
    "WriteTextFile",
    "GetCvar",
    "SetCvar",
    "ResetCvar",
    "GetMapList",
    "GetFactoryList",
    "GetDemoList",
    "OpenURL",
    "OpenSteamOverlayURL",
    "GetClipboardText",
    "SetClipboardText",
    "RequestServers",
    "RequestServerDetails",
    "RefreshList",
    "CreateLobby",
    "LeaveLobby",
    "ShowInviteOverlay",
    "JoinLobby",
    "SetLobbyServer",
    "SayLobby",
    "RequestUserStats",
    "GetFriendList",
    "ActivateGameOverlayToUser",
    "Invite",
    "FileExists",
    "GetConfig",
    "GetCursorPosition",
    "GetAllUGC",
    "GetNextKeyDown",
    "SetFavoriteServer",
    "NoOp",
};

class SampleWebPacksTest : public testing::Test {
protected:
    SampleWebPacksTest() {
        // The sources must be filled in before the generation, which reads them and puts the packs
        // in `build.install`.
        build.sources = datagen::FileSet::FromFolder(ZARN_DATA_FOLDER);
        datagen::GenerateWebPacks(build);
    }

    WebPakRecord Load(const std::string& name) {
        WebPakRecord record;
        // A pack that was not generated fails the test here but does not end it; the caller gets
        // an empty record back.
        const datagen::Bytes* bytes = build.install.Find(name);
        EXPECT_NE(bytes, nullptr) << name;
        if (bytes) {
            EXPECT_TRUE(WebPak_LoadBytes(*bytes, name.c_str(), record)) << name;
        }
        return record;
    }

    std::string Read(const WebPakRecord& pack, std::string_view path) {
        WebPakFile file;
        EXPECT_TRUE(WebPak_ReadByPath(pack, path, file)) << path;
        // Copies the text, because `file` ends with this function.
        return std::string(file.Text());
    }

    TestCore core;
    datagen::Build build;
};

TEST_F(SampleWebPacksTest, TheMenusHoldWhatTheirPageLoads) {
    const WebPakRecord menus = Load("web.pak");
    const std::string page = Read(menus, "index.html");
    // From `src="js/menu.js"` it captures `js/menu.js`, the path to look up in the pack. An
    // address with a scheme does not match, as a colon is not among the allowed characters.
    const std::regex reference(R"re((?:href|src)="([a-z0-9_/.-]+\.(?:css|js))")re");
    int references = 0;
    for (std::sregex_iterator it(page.begin(), page.end(), reference), end; it != end; ++it, ++references) {
        EXPECT_FALSE(Read(menus, (*it)[1].str()).empty()) << (*it)[1];
    }
    // Keeps the loop from passing without having checked anything, should the page change so that
    // the expression finds nothing.
    EXPECT_GE(references, 2);
}

TEST_F(SampleWebPacksTest, TheOverlayHoldsTheSettingsScriptAndStylesheet) {
    const WebPakRecord overlay = Load("zarn-web.pak");
    EXPECT_FALSE(Read(overlay, "zarn-settings.js").empty());
    EXPECT_FALSE(Read(overlay, "css/zarn-settings.css").empty());
}

TEST_F(SampleWebPacksTest, ScriptsCallOnlyMethodsOfThePageApi) {
    // Takes `GetCvar` out of `api().GetCvar(`, `api.GetCvar(` or `bz().GetCvar(`. The bracket must
    // follow the name directly, so a method that is mentioned but not called is not checked.
    const std::regex call(R"re((?:api\(\)|api|bz\(\))\.([A-Za-z]+)\()re");
    const std::string scripts[] = {Read(Load("web.pak"), "js/menu.js"), Read(Load("zarn-web.pak"), "zarn-settings.js")};
    for (const std::string& script : scripts) {
        int calls = 0;
        for (std::sregex_iterator it(script.begin(), script.end(), call), end; it != end; ++it, ++calls) {
            // Works in one direction only: a call outside the list fails, while a listed method
            // that no script calls is fine.
            EXPECT_TRUE(kPageMethods.contains((*it)[1].str())) << (*it)[1];
        }
        EXPECT_GT(calls, 0);
    }
}

}  // namespace
