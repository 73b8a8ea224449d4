/*
 * Checks who may change a cvar, when a change takes effect and how the copies held by modules keep
 * up. Values come in by three roads: console text through core.Run, direct stores from the engine,
 * and the restricted stores. Registering a name again is a step of its own, which can apply a
 * waiting value, change flags or replace an early value. Module handles are copies, so a test must
 * call Cvar_Update before it reads one.
 */
#include "engine/common/cvar/cvar.h"

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "engine/common/cvar/module_cvars.h"
#include "tests/support/core/test_core.h"

using testing::HasSubstr;
using testing::Not;

namespace {

class Cvars : public testing::Test {
protected:
    TestCore core;
};

TEST_F(Cvars, EachProtectionStopsExactlyThoseItIsMeantFor) {
    // refusal is what the console prints when it turns a change down, or null if it allows it. The
    // last two columns belong to Cvar_StoreRestricted and Cvar_StoreRestrictedStrict. Two flags
    // together can refuse more than either alone: a client module may change a protected or a
    // read-only cvar, but not one that is both.
    const struct {
        CvarFlags flags;
        const char* refusal;
        bool clientModuleMay;
        bool serverMay;
    } cases[] = {
        {0, nullptr, true, true},
        {kCvarReadOnly, "is read only", true, true},
        {kCvarWriteProtected, "is write protected", false, false},
        {kCvarCheat, "is cheat protected", false, false},
        {kCvarDeveloper, "only in developer mode", false, false},
        {kCvarProtected, nullptr, true, false},
        {kCvarProtected | kCvarReadOnly, "is read only", false, false},
        {kCvarPrivate, nullptr, false, false},
    };
    // With cheats allowed, the kCvarCheat row would not be refused.
    Cvar_Store("sv_cheats", "0");
    for (const auto& [flags, refusal, clientModuleMay, serverMay] : cases) {
        const std::string name = "flags" + std::to_string(flags);
        const CvarRecord* cvar = Cvar_Get(name.c_str(), "0", flags);
        // Each road writes a number of its own, 1 to 4, so a store that was refused cannot be
        // mistaken for one that worked.
        EXPECT_THAT(core.Run(name + " 1"), HasSubstr(refusal ? refusal : ""));
        EXPECT_EQ(cvar->integer == 1, !refusal) << name;
        Cvar_StoreRestricted(name.c_str(), "2");
        EXPECT_EQ(cvar->integer == 2, clientModuleMay) << name;
        Cvar_StoreRestrictedStrict(name.c_str(), "3");
        EXPECT_EQ(cvar->integer == 3, serverMay) << name;
        // The engine's own store passes every flag in the table.
        Cvar_Store(name.c_str(), "4");
        EXPECT_EQ(cvar->integer, 4);
    }
}

TEST_F(Cvars, ALatchedValueWaitsForTheNextRegistrationUnlessForced) {
    const CvarRecord* cvar = Cvar_Get("mode", "1", kCvarLatched);
    // Names are matched without regard to case, and the message uses the registered spelling.
    EXPECT_EQ(core.Run("MODE 2"), "mode will be changed upon restarting.\n");
    EXPECT_EQ(cvar->integer, 1);
    Cvar_Get("mode", "1", kCvarLatched);
    EXPECT_EQ(cvar->integer, 2);

    // Asking for the value already in force cancels the waiting one.
    core.Run("mode 3; mode 2");
    EXPECT_EQ(cvar->latchedText, nullptr);
    core.Run("mode 3");
    // The direct store applies at once and also discards the waiting 3, which the next
    // registration would otherwise bring in.
    Cvar_Store("mode", "4");
    Cvar_Get("mode", "1", kCvarLatched);
    EXPECT_EQ(cvar->integer, 4);
}

TEST_F(Cvars, ASettingReadsAsItWillBeAfterTheRestart) {
    // Returns the waiting text and number, or the current ones if nothing waits. A cvar with one
    // of the hidden flags gives an empty text.
    const auto pending = [](const char* name, CvarFlags hidden = 0) {
        char text[16];
        Cvar_PendingTextUnlessFlagged(name, text, hidden);
        return std::pair(std::string(text), Cvar_PendingFloatOf(name));
    };
    const CvarRecord* mode = Cvar_Get("win_mode", "-2", kCvarLatched);
    EXPECT_EQ(pending("win_mode"), std::pair(std::string("-2"), -2.0f));
    Cvar_StoreRestricted("win_mode", "6");
    EXPECT_STREQ(mode->text, "-2");
    EXPECT_EQ(pending("win_mode"), std::pair(std::string("6"), 6.0f));
    Cvar_StoreRestricted("win_mode", "-2");
    EXPECT_EQ(pending("win_mode"), std::pair(std::string("-2"), -2.0f));

    Cvar_Get("held_colour", "0", kCvarLatched);
    // The number is read from the waiting text too: hexadecimal 0x10 gives 16.
    Cvar_StoreRestricted("held_colour", "0x10");
    EXPECT_EQ(pending("held_colour"), std::pair(std::string("0x10"), 16.0f));
    Cvar_Get("held_secret", "old", kCvarLatched | kCvarPrivate);
    core.Run("held_secret new");
    EXPECT_EQ(pending("held_secret", kCvarPrivate).first, "");
    EXPECT_EQ(pending("no_such_cvar"), std::pair(std::string(), 0.0f));
}

TEST_F(Cvars, RegistrationKeepsAnEarlyValueUnlessItsSetterHadNoRight) {
    core.Run("set early 5; set fixed 5");
    // Set up as if a server had created it. When the engine registers the name, the default
    // replaces the value and kCvarProtected replaces both flags.
    Cvar_Get("imposed", "5", kCvarReadOnly | kCvarServerCreated);
    EXPECT_STREQ(Cvar_Get("early", "1", 0)->text, "5");
    EXPECT_STREQ(Cvar_Get("fixed", "1", kCvarReadOnly)->text, "1");
    EXPECT_STREQ(Cvar_Get("imposed", "1", kCvarProtected)->text, "1");
    EXPECT_EQ(Cvar_FlagsOf("imposed"), kCvarProtected);

    // The restart returns a registered cvar to its default and removes one that was made by the
    // set command alone.
    core.Run("set mine 1; cvar_restart");
    EXPECT_EQ(Cvar_IntOf("early"), 1);
    EXPECT_EQ(Cvar_FlagsOf("mine"), kCvarMissing);
}

TEST_F(Cvars, ValuesAreValidatedAndParsed) {
    const CvarRecord* ranged = Cvar_Register({nullptr, "ranged", "5", 0, nullptr, IntegerRange("1", "10")});
    // The order matters: junk cannot be read as a number and leaves the 7 from the row before.
    // Values out of range move to the nearer end, and 2.9 is cut to 2.
    const std::pair<const char*, int> cases[] = {{"7", 7},  {"junk", 7}, {"99", 10},
                                                 {"-3", 1}, {"2.9", 2},  {"50e-1", 5}};
    for (const auto& [text, expected] : cases) {
        Cvar_Store("ranged", text);
        EXPECT_EQ(ranged->integer, expected) << text;
    }
    // The value is too large for a signed int and comes back negative, so it is compared as
    // unsigned.
    EXPECT_EQ(static_cast<uint32_t>(Cvar_Get("color", "0x808080FF", 0)->integer), 0x808080FF);
    core.Run("fs_game ../up");
    EXPECT_STREQ(Cvar_TextOf("fs_game"), "");
}

TEST_F(Cvars, ToggleAndAdd) {
    // Without a list, toggle switches between 0 and 1. With one it moves to the entry after the
    // current value, and from the last entry back to the first.
    core.Run("set a 0; toggle a; set b y; toggle b x y z; set c z; toggle c x y z");
    EXPECT_STREQ(Cvar_TextOf("a"), "1");
    EXPECT_STREQ(Cvar_TextOf("b"), "z");
    EXPECT_STREQ(Cvar_TextOf("c"), "x");
    // Ten steps of 0.1 need not add up to exactly 1 in a float, yet the text must end as a plain
    // 0.
    for (int i = 0; i < 10; ++i) core.Run("cvarAdd a -0.1");
    EXPECT_STREQ(Cvar_TextOf("a"), "0");
}

TEST_F(Cvars, SavedValuesAndGroups) {
    CvarRecord* cvar = Cvar_Get("watched", "1", 0);
    Cvar_AssignGroup(cvar, kCvarGroupRenderer);
    Cvar_SaveValue("watched");
    Cvar_Store("watched", "2");
    EXPECT_TRUE(Cvar_GroupModified(kCvarGroupRenderer));
    // With true, the modified mark of each cvar in the group is cleared along with the group's
    // own.
    Cvar_ClearGroupModified(kCvarGroupRenderer, true);
    EXPECT_FALSE(cvar->modified || Cvar_GroupModified(kCvarGroupRenderer));
    Cvar_RestoreSavedValue("watched");
    EXPECT_EQ(cvar->integer, 1);
}

TEST_F(Cvars, ALookupFollowsItsNameAsCvarsComeAndGo) {
    CvarLookup lookup{"later"};
    // Finding nothing must not be remembered as the answer: the same lookup has to find the cvar
    // once it is made.
    EXPECT_EQ(lookup.Find(), nullptr);
    EXPECT_EQ(lookup.IntOf(), 0);
    EXPECT_STREQ(lookup.TextOf(), "");

    core.Run("set later 5");
    EXPECT_EQ(lookup.Find(), Cvar_Find("later"));
    EXPECT_EQ(lookup.IntOf(), 5);
    EXPECT_FLOAT_EQ(lookup.FloatOf(), 5);

    // The place of a removed cvar goes to the next one made: the lookup must not read that one.
    ASSERT_TRUE(Cvar_Unset("later"));
    const CvarRecord* other = Cvar_Get("other", "9", 0);
    EXPECT_EQ(lookup.Find(), nullptr);
    EXPECT_EQ(lookup.IntOf(), 0);
    EXPECT_EQ(Cvar_IntOf("other"), 9);

    const CvarRecord* again = Cvar_Get("later", "7", 0);
    // other still holds the old place, so the new cvar gets another one and the lookup has to move
    // to it.
    EXPECT_NE(again, other);
    EXPECT_EQ(lookup.Find(), again);
    EXPECT_STREQ(lookup.TextOf(), "7");
}

TEST_F(Cvars, ALookupStoresOnlyWhatDiffers) {
    CvarLookup lookup{"label"};
    // No cvar reads as an empty text, so storing an empty text changes nothing and must not create
    // one.
    EXPECT_FALSE(lookup.StoreIfChanged(""));
    EXPECT_EQ(Cvar_Find("label"), nullptr);

    const CvarRecord* cvar = Cvar_Get("label", "on", kCvarReadOnly);
    const int count = cvar->modificationCount;
    EXPECT_FALSE(lookup.StoreIfChanged("on"));
    EXPECT_EQ(cvar->modificationCount, count);
    // The store goes through although the cvar is read-only, a flag that stops the console but not
    // the engine.
    EXPECT_TRUE(lookup.StoreIfChanged("off"));
    EXPECT_STREQ(cvar->text, "off");
    EXPECT_GT(cvar->modificationCount, count);
}

TEST_F(Cvars, ModulesFollowTheirCvarsButSeeNoSecret) {
    ModuleCvarHandle handle{};
    // The module asks for a private cvar of its own and can still follow it. The token below was
    // made private by the engine first, so the handle gets an empty text.
    Cvar_RegisterModuleVar(&handle, "g_speed", "320", kCvarPrivate, kCvarPrivate);
    core.Run("g_speed 400");
    Cvar_Update(&handle, kCvarPrivate);
    EXPECT_EQ(handle.integer, 400);

    Cvar_Get("token", "hunter2", kCvarPrivate);
    ClassicCvarHandle secret{};
    Cvar_RegisterClassicVar(&secret, "token", "", kCvarServerInfo, kCvarPrivate);
    Cvar_UpdateClassic(&secret, kCvarPrivate);
    EXPECT_STREQ(secret.text, "");
    // Tries the ways in which the console could show the value: by name, in a list, run as a
    // command and copied into the server info.
    EXPECT_THAT(core.Run("token; cvarlist tok*; vstr token; sets token hunter2"), Not(HasSubstr("hunter2")));
    EXPECT_THAT(Cvar_BuildInfo(kCvarServerInfo), Not(HasSubstr("hunter2")));
}

TEST_F(Cvars, AHandleTakesTheStartOfALongTextAndSaysSo) {
    // Four characters more than the limit, 260 in all. The handle keeps kMaxCvarText - 1 of them
    // and the terminator.
    const std::string longText(kMaxCvarText + 4, 'x');
    ModuleCvarHandle handle{};
    Cvar_RegisterModuleVar(&handle, "long", "1", 0, kCvarPrivate);
    Cvar_Store("long", longText.c_str());
    // Empties the output, so that the warning checked below can come from Cvar_Update alone.
    core.TakeOutput();
    Cvar_Update(&handle, kCvarPrivate);
    EXPECT_EQ(handle.text, longText.substr(0, kMaxCvarText - 1));
    EXPECT_THAT(core.TakeOutput(), HasSubstr("Cvar_Update: src " + longText + " length 260 exceeds"));

    // Not repeated while the text stays, and never with a password's text.
    Cvar_Update(&handle, kCvarPrivate);
    EXPECT_EQ(core.TakeOutput(), "");
    ModuleCvarHandle password{};
    Cvar_RegisterModuleVar(&password, "g_password", "", 0, kCvarPrivate);
    Cvar_Store("g_password", longText.c_str());
    Cvar_Update(&password, kCvarPrivate);
    const std::string warning = core.TakeOutput();
    EXPECT_THAT(warning, HasSubstr("src g_password length 260"));
    EXPECT_THAT(warning, Not(HasSubstr("xxx")));
}

TEST_F(Cvars, HandlesFollowTheirCvarsWhateverOrderTheyAreRefreshedIn) {
    constexpr int kCount = 12;
    std::vector<ModuleCvarHandle> handles(kCount);
    for (int i = 0; i < kCount; ++i) {
        Cvar_RegisterModuleVar(&handles[i], ("order" + std::to_string(i)).c_str(), "0", 0, kCvarPrivate);
    }
    // Zero, a negative number and one far past the end: none names a cvar, and updating them must
    // neither fail nor disturb the refresh of the others.
    ModuleCvarHandle nothing{}, negative{.handle = -3}, beyond{.handle = 1 << 20};
    for (int round = 1; round <= 4; ++round) {
        for (int i = 0; i < kCount; ++i)
            Cvar_Store(("order" + std::to_string(i)).c_str(), std::to_string(round * i).c_str());
        // Forwards, backwards and by odd steps, with handles that name nothing in between.
        for (int step = 0; step < kCount; ++step) {
            // Rounds 1 and 3 go forwards, round 2 backwards and round 4 in steps of 5. As 5 and 12
            // share no factor, the steps 0, 5, 10, 3 and so on reach each handle once.
            const int i = round % 2 ? step : (round == 2 ? kCount - 1 - step : (step * 5) % kCount);
            Cvar_Update(&handles[i], kCvarPrivate);
            Cvar_Update(step % 3 ? &nothing : (step % 2 ? &negative : &beyond), kCvarPrivate);
        }
        // The value round * i differs in every round except for i = 0, so a handle left out of a
        // refresh shows here.
        for (int i = 0; i < kCount; ++i) EXPECT_EQ(handles[i].integer, round * i) << "round " << round;
    }
    EXPECT_EQ(nothing.modificationCount, 0);
}

TEST_F(Cvars, HandlesSeeEveryChangeOfTextOrFlags) {
    ModuleCvarHandle handle{};
    Cvar_RegisterModuleVar(&handle, "stamped", "1", 0, kCvarPrivate);
    const auto refreshed = [&] {
        Cvar_Update(&handle, kCvarPrivate);
        return std::pair(handle.integer, handle.flags);
    };
    core.Run("stamped 2");
    EXPECT_EQ(refreshed(), std::pair(2, kCvarModuleCreated));
    // sets stores the value and adds kCvarServerInfo, so text and flags change together.
    core.Run("sets stamped 3");
    EXPECT_EQ(refreshed(), std::pair(3, kCvarModuleCreated | kCvarServerInfo));
    Cvar_Get("stamped", "1", kCvarArchive | kCvarLatched);
    // The engine takes the cvar over from the module.
    EXPECT_EQ(refreshed().second, kCvarServerInfo | kCvarArchive | kCvarLatched);

    // A latched value counts as a change before it applies.
    const int beforeLatch = handle.modificationCount;
    core.Run("stamped 4");
    // The value still reads 3 while 4 waits, but the count has risen, so a module can tell that
    // something was set.
    EXPECT_EQ(refreshed().first, 3);
    EXPECT_GT(handle.modificationCount, beforeLatch);
    Cvar_Get("stamped", "1", kCvarLatched);
    EXPECT_EQ(refreshed().first, 4);

    // Once private, it is no longer followed.
    Cvar_Get("stamped", "1", kCvarPrivate);
    core.Run("stamped 5");
    EXPECT_EQ(refreshed().first, 4);
}

TEST_F(Cvars, HandlesSeeTheIntegerThatARangeReadsFromTheSameText) {
    ModuleCvarHandle handle{};
    Cvar_RegisterModuleVar(&handle, "ranged", "1e1", 0, kCvarPrivate);
    // Without a range the reading stops at the e and gives 1. The range reads the whole number,
    // 10, and leaves the text alone, so a handle that compared texts would miss the change.
    EXPECT_EQ(handle.integer, 1);
    Cvar_SetRange(Cvar_Find("ranged"), "0", "20", kValidateInteger);
    EXPECT_STREQ(Cvar_TextOf("ranged"), "1e1");
    Cvar_Update(&handle, kCvarPrivate);
    EXPECT_EQ(handle.integer, Cvar_IntOf("ranged"));
    EXPECT_EQ(handle.integer, 10);
}

TEST_F(Cvars, AHandleStartsFromWhatTheUserSetAndFollowsARestart) {
    core.Run("seta early 7");
    ModuleCvarHandle handle{};
    Cvar_RegisterModuleVar(&handle, "early", "1", 0, kCvarPrivate);
    // The user's 7 wins over the module's default, and the archive flag from seta stays beside the
    // one for the module.
    EXPECT_EQ(std::pair(handle.integer, handle.flags), std::pair(7, kCvarArchive | kCvarModuleCreated));
    core.Run("cvar_restart");
    Cvar_Update(&handle, kCvarPrivate);
    // The module's registration gave the cvar a default, so the restart resets it to 1 and the
    // handle follows.
    EXPECT_EQ(handle.integer, 1);
    EXPECT_STREQ(handle.text, "1");
}

}  // namespace
