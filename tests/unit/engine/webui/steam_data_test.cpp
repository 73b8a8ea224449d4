/*
 * Checks the JSON and console text that the client makes from Steam data, mostly with no Steam
 * provider behind it. The friend tests fill records by hand and append them to a buffer, where a
 * flag shared between calls decides about the separating comma. The command and statistics tests
 * run a client and compare what it prints, which shows that a missing provider leads to a message
 * or zero counts and not to a failure.
 */
#include <gmock/gmock.h>

#include <string>

#include "base/text/text.h"
#include "engine/webui/steam/steam_data.h"
#include "engine/webui/webui.h"
#include "tests/support/client/test_client.h"

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

ZarnSteamFriend Friend(uint64_t steamId, uint32_t flags = 0) {
    ZarnSteamFriend record{.size = sizeof(ZarnSteamFriend), .flags = flags, .steamId = steamId};
    // The quotes in the name make the tests cover JSON escaping as well.
    B_strncpyz(record.personaName, "Ann \"A\"");
    return record;
}

std::string Appended(const ZarnSteamFriend& record, bool first = true) {
    // Zero-filled because the function appends: the buffer must already hold a terminated string,
    // here an empty one.
    char out[kFriendListBytes] = {};
    EXPECT_TRUE(CL_WebHost_AppendFriendJson(out, sizeof(out), record, &first));
    return out;
}

TEST(SteamFriendsTest, AFriendObjectSaysWhereTheFriendIs) {
    struct Case {
        uint32_t flags;
        uint64_t lobby;
        const char* presence;
    };
    // The order of precedence shows in the rows: a lobby wins over playing this game, this game
    // has its own text, another game has a general one, and no flags at all mean offline.
    const Case cases[] = {
        {kSteamFriendInThisGame, 77, R"("statusText":"In a lobby")"},
        {kSteamFriendInThisGame, 0, R"("statusText":"Playing Brask Live")"},
        {kSteamFriendInGame, 0, R"("statusText":"Playing other game")"},
        {0, 0, R"("statusText":"Offline")"},
    };
    for (const Case& item : cases) {
        ZarnSteamFriend record = Friend(76561197960287930, item.flags);
        record.lobbyId = item.lobby;
        EXPECT_THAT(Appended(record), HasSubstr(item.presence)) << item.flags;
    }
    ZarnSteamFriend record = Friend(5, kSteamFriendHasNickname | kSteamFriendInGame);
    B_strncpyz(record.richStatus, "Fragging");
    B_strncpyz(record.nickname, "Nan");
    // Passing false means that a friend has already been written, so the object starts with a
    // comma. The rich status set above replaces the text for playing another game.
    const std::string text = Appended(record, false);
    EXPECT_THAT(text, StartsWith(R"(,{"id":"5","steamId":"5","name":"Ann \"A\"")"));
    EXPECT_THAT(text, HasSubstr(R"("avatarSmall":"asset://steam/avatar/small/5")"));
    EXPECT_THAT(text, HasSubstr(R"("nickname":"Nan")"));
    EXPECT_THAT(text, HasSubstr(R"("statusText":"Fragging")"));
    EXPECT_THAT(text, HasSubstr(R"("game":{"lobby":"0","appid":0,"ip":0,"port":0,"queryport":0}})"));
    // Without the nickname flag the member is still written, as null and not as an empty string.
    EXPECT_THAT(Appended(Friend(6)), HasSubstr(R"("nickname":null)"));
}

TEST(SteamFriendsTest, NothingForNoSteamIdAndNothingThatDoesNotFitWhole) {
    char out[64] = "[";
    bool first = true;
    EXPECT_TRUE(CL_WebHost_AppendFriendJson(out, sizeof(out), Friend(0), &first));
    EXPECT_STREQ(out, "[");
    // The object needs far more than the 63 bytes left, so nothing of it is written and the call
    // fails. The flag stays true as well, because otherwise the next friend would get a comma
    // right after the bracket.
    EXPECT_FALSE(CL_WebHost_AppendFriendJson(out, sizeof(out), Friend(5), &first));
    EXPECT_STREQ(out, "[");
    EXPECT_TRUE(first);
}

TEST(SteamFriendsTest, WithoutSteamTheListHoldsThePlayersOfTheGame) {
    TestClient client;
    char out[kFriendListBytes];
    CL_WebHost_FriendListJson(out, sizeof(out));
    EXPECT_STREQ(out, "[]");
    EXPECT_STREQ(CL_WebHost_PersonaStateText(6), "Looking to play");
    // Numbers above the known states and below zero both get the fallback text, so a caller may
    // pass a state unchecked.
    EXPECT_STREQ(CL_WebHost_PersonaStateText(8), "Unknown");
    EXPECT_STREQ(CL_WebHost_PersonaStateText(-1), "Unknown");
}

}  // namespace

namespace {

TEST(SteamCommandsTest, SayHowToUseThemAndWhatIsMissing) {
    TestClient client;
    CL_WebHost_AddCommands();
    struct Case {
        const char* command;
        const char* output;
    };
    // An unknown size word and an id of 0 both lead to the usage text, while SMALL is accepted and
    // printed in lower case. The size word is therefore compared without regard to case.
    const Case cases[] = {
        {"steam_avatar_test", "usage: steam_avatar_test <steamid64> [small|medium|large]"},
        {"steam_avatar_test 12 huge", "usage: steam_avatar_test"},
        {"steam_avatar_test 0", "usage: steam_avatar_test"},
        {"steam_avatar_test 12 SMALL", "Steam small avatar shader for 12: 0 (Steam avatars unavailable)"},
        {"steam_friends_test", "Steam friends snapshot: []"},
        {"steam_ugc_query_test 1 2", "usage: steam_ugc_query_test [filter]"},
        {"steam_user_stats_test x", "usage: steam_user_stats_test [steamid64]"},
        {"steam_user_stats_test", "^3Steam user stats request is unavailable."},
        {"steam_user_stats_test 76561197960287930", "^3Steam user stats request is unavailable."},
        {"stats_clear", "^3Steam client stats reset is unavailable."},
    };
    for (const Case& item : cases) EXPECT_THAT(client.Run(item.command), HasSubstr(item.output)) << item.command;
    // The lobby number given here has to be remembered, since the next command takes no argument
    // and prints it.
    client.Run("connect_lobby 109775241000000001");
    EXPECT_THAT(client.Run("lobby_autoconnect"), HasSubstr("109775241000000001"));
    CL_WebHost_RemoveCommands();
}

}  // namespace

namespace {

TEST(SteamUserStatsTest, WithoutTheStatsStoreEveryValueIsZeroAndTheDocumentIsStillBuilt) {
    TestClient client;
    client.Run("set developer 1");
    // Drops what the set command printed, so the text read below comes from the publication.
    client.TakeOutput();
    const ZarnSteamEvent event{.size = sizeof(ZarnSteamEvent), .type = ZARN_STEAM_EVENT_STATS_RECEIVED, .id1 = 42};
    CL_WebHost_PublishUserStats(event);
    EXPECT_THAT(client.TakeOutput(), HasSubstr("Steam user stats publication built for 42: read 0/88 stats, 0/59 "
                                               "achievements, 0/118 display attributes."));
    CL_WebHost_PublishLobbyEnter(7);
    EXPECT_THAT(client.TakeOutput(), Not(HasSubstr("Steam lobby projection built"))) << "no provider, no lobby";
}

}  // namespace
