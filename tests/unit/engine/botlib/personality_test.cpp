/*
 * Checks the bot library's variables, held jumps, character files, fuzzy weights, breeding and
 * weapon choice. Script text goes into the fake host's files, is read by the code under test, and
 * the resulting values and printed messages are compared. Taking the printed text also clears it,
 * so tests do that first where earlier messages would get in the way. Variables, characters and
 * weight configs live outside the fixture and are shared by the calls of a test, so the teardown
 * frees them before it looks for leaked blocks.
 */
#include <gmock/gmock.h>

#include "abi/bot/goals.h"
#include "base/math/random.h"
#include "engine/botlib/move/actions.h"
#include "engine/botlib/personality/character.h"
#include "engine/botlib/personality/genetic.h"
#include "engine/botlib/personality/weapons.h"
#include "engine/botlib/personality/weights.h"
#include "engine/botlib/support/variables.h"
#include "tests/support/botlib/fake_bot_host.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class Personality : public testing::Test {
protected:
    void TearDown() override {
        // These run after every test, so each must cope with a part that was never set up. Weight
        // configs held by a test are gone by now, because its locals end before the teardown.
        BotWeapon_Shutdown();
        Weight_FreeCache();
        BotChar_FreeAll();
        BotAct_Shutdown();
        BotLib_VarFreeAll();
        EXPECT_EQ(host.zoneBlocksInUse, 0);
    }

    // A config that was read once is served again under its name, so a new text needs a new name
    // to be seen. A null result means that the read failed.
    WeightConfigPtr Weights(const std::string& name, const std::string& text) {
        host.files["botfiles/" + name] = text;
        return Weight_ReadConfig(name.c_str());
    }

    FakeBotHost host;
    // A switch in a weight file looks up an entry of this array by its index. Everything starts at
    // zero.
    int inventory[kBotInventorySize] = {};
};

TEST_F(Personality, OnlyPlainNumbersGiveAVariableAValue) {
    // A second dot, a sign or a letter makes the whole text count as 0, not just the part after
    // it.
    const std::pair<const char*, float> cases[] = {{"1.5", 1.5f}, {"7.", 7}, {".5", 0.5f},
                                                   {"1.2.3", 0},  {"-1", 0}, {"5x", 0}};
    for (const auto& [text, value] : cases) {
        BotLib_VarSet("Setting", text);
        // The name is found despite its different case. The default of 9 must not show up, since
        // the variable exists even when its text is no number.
        EXPECT_EQ(BotLib_VarValue("setting", "9"), value) << text;
    }
}

TEST_F(Personality, AHeldJumpIsReleasedEveryOtherThink) {
    botLibSettings.maxclients = 2;
    BotAct_Setup();
    // Set once, before the loop: resetting the input must keep the view angles.
    BotAct_View(1, {1, 2, 3});
    for (const bool pressed : {true, false, true}) {
        BotAct_ResetInput(1);
        BotAct_Jump(1);
        // The second client jumps as well, which must not disturb the first one's rhythm.
        BotAct_Jump(2);
        BotInput input;
        BotAct_GetInput(1, 0.1f, input);
        EXPECT_EQ(bool(input.actionFlags & BOTACT_JUMP), pressed);
        EXPECT_EQ(input.viewAngles.y, 2);
    }
}

TEST_F(Personality, CharactersAreInterpolatedAndCompletedFromTheDefault) {
    host.files["botfiles/bots/default_c.c"] = "skill 1 { 0 \"plain\" 5 9.0 } skill 4 { 0 \"plain\" }";
    host.files["botfiles/a.c"] = "skill 1 { 5 1.0 6 10 } skill 4 { 5 4 6 40 }";
    // Skill 2.5 lies halfway between 1 and 4. Characteristic 5 goes from 1 to 4 and gives 1 + 0.5
    // * 3 = 2.5, while the integer 6 is not blended and keeps the lower skill's 10.
    const int character = BotChar_Load("a.c", 2.5f);
    EXPECT_EQ(BotChar_Float(character, 5), 2.5f);
    EXPECT_EQ(BotChar_BoundedFloat(character, 5, 0, 1), 1);
    EXPECT_EQ(BotChar_Int(character, 6), 10);
    char text[4];
    // The string comes from the default file, as a.c has none. The default's 9.0 did not replace
    // a.c's own value above. Four chars hold three letters and the terminator.
    BotChar_String(character, 0, text, sizeof(text));
    EXPECT_STREQ(text, "pla");
    // The same file and skill give the same handle. A missing file or a null name falls back to
    // the default character, and skill 0 is served as skill 1.
    EXPECT_EQ(BotChar_Load("a.c", 2.5f), character);
    EXPECT_EQ(BotChar_Load("missing.c", 0), BotChar_Load("bots/default_c.c", 1));
    EXPECT_EQ(BotChar_Load(nullptr, 1), BotChar_Load("bots/default_c.c", 1));

    host.TakePrinted();
    // A wrong type, an index past the last one and a handle that is not loaded each give 0 and a
    // message of their own.
    EXPECT_EQ(BotChar_Int(character, 0) + BotChar_Int(character, 80) + BotChar_Int(128, 5), 0);
    EXPECT_EQ(host.TakePrinted(), "error: characteristic 0 is not an integer\nerror: characteristic 80 does not exist\n"
                                  "fatal: invalid character 128\n");
}

TEST_F(Personality, CharacterFilesReportTheirMistakes) {
    host.files["botfiles/bots/default_c.c"] = "skill 1 { }";
    // Skill 1 is asked for, so the block of skill 2 is skipped rather than read, and a missing
    // brace is an error there.
    const std::pair<const char*, const char*> cases[] = {
        {"skill 1 { 80 1 }", "characteristic index out of range [0, 80]"},
        {"skill 1 { 1.5 1 }", "expected integer index, found 1.5"},
        {"skill 1 { 3 1 3 2 }", "characteristic 3 already initialized"},
        {"skill 1 { 3 name }", "expected integer, float or string, found name"},
        {"level 1 { }", "unknown definition level"},
        {"skill 2 { 3 1 ", "couldn't read expected token"},
        // An error inside the block ends the read as the end of the text would, but the read still fails.
        {"skill 1 { 3 1 #bogus 4 2 }", "unknown precompiler directive"},
        {"skill 1 { 3 1 \"open", "missing trailing quote"},
        {"skill 1 { 3 1 @ }", "can't read token"},
    };
    for (const auto& [text, message] : cases) {
        host.files["botfiles/bad.c"] = text;
        // The cases share one file name, so the character must be read from its file again instead
        // of being served from an earlier load.
        BotLib_VarSet("bot_reloadcharacters", "1");
        BotChar_Free(BotChar_Load("bad.c", 1));
        EXPECT_THAT(host.TakePrinted(), AllOf(HasSubstr(message), HasSubstr("couldn't find skill 1 in bad.c"))) << text;
    }

    // The end of the text closes the block it is in.
    host.files["botfiles/open.c"] = "skill 1 { 3 7";
    EXPECT_EQ(BotChar_Int(BotChar_Load("open.c", 1), 3), 7);
    EXPECT_THAT(host.TakePrinted(), Not(HasSubstr("error")));

    const int character = BotChar_Load("open.c", 1);
    host.TakePrinted();
    // With the bounds the wrong way round, the result is 0 and not the stored 7.
    EXPECT_EQ(BotChar_BoundedInt(character, 3, 5, 1), 0);
    EXPECT_EQ(BotChar_BoundedFloat(character, 3, 5, 1), 0);
    EXPECT_EQ(host.TakePrinted(), "error: cannot bound characteristic 3 between 5 and 1\n"
                                  "error: cannot bound characteristic 3 between 5.000000 and 1.000000\n");
}

TEST_F(Personality, AFileWithOneSkillServesAllSkills) {
    // There is no default file in this test, so the value can only come from the one block, taken
    // as it is.
    host.files["botfiles/a.c"] = "skill 3 { 5 0.5 }";
    EXPECT_EQ(BotChar_Float(BotChar_Load("a.c", 2), 5), 0.5f);
}

TEST_F(Personality, TheCharacterUnusedForLongestMakesRoom) {
    const auto load = [this](int number) {
        host.files["botfiles/" + std::to_string(number)] = "skill 1 { }";
        return BotChar_Load(std::to_string(number).c_str(), 1);
    };
    // Handles are given out from 1 upwards, and the 128th load fills the table.
    for (int number = 1; number <= 128; ++number) ASSERT_EQ(load(number), number);
    // With every character still in use there is no room, and the load gives 0.
    EXPECT_EQ(load(200), 0);
    BotChar_Free(90);
    // The clock moves on between the two calls, so 90 has been unused for longer than 10. With
    // equal times the choice between them would not be settled by age.
    ++host.milliseconds;
    BotChar_Free(10);
    EXPECT_EQ(load(200), 90);
}

TEST_F(Personality, WeightsAreInterpolatedBetweenCases) {
    const auto config = Weights("w.c", R"(weight "w" switch (5) {
        case 0: return 1;
        case 100: { switch (6) { case 1: return 11; default: return -4; } }
        default: return balance(3, 2, 4);
    })");
    ASSERT_TRUE(config);
    // The -4 in the nested switch is reported and stored as 0, and the file still loads.
    EXPECT_THAT(host.TakePrinted(), HasSubstr("negative value set to zero"));
    // Entry 6 is 0, below the nested case 1, so the case for 100 weighs 11. An amount of 50 lies
    // halfway from 1 to 11 and gives 6. Below the first case its weight holds, and from 100 on the
    // default's 3 applies without blending.
    for (const auto& [amount, weight] : {std::pair{-1, 1.0f}, {50, 6.0f}, {100, 3.0f}, {2000000, 3.0f}}) {
        inventory[5] = amount;
        EXPECT_EQ(Weight_Evaluate(inventory, *config, 0), weight) << amount;
    }
    // At 100 the default applies, so the draw falls within its range of 2 to 4. Two draws in a row
    // must differ.
    inventory[5] = 100;
    const float drawn = Weight_EvaluateUndecided(inventory, *config, 0);
    EXPECT_TRUE(drawn >= 2 && drawn <= 4 && drawn != Weight_EvaluateUndecided(inventory, *config, 0));

    // The second read returns the config already held. An inventory index of 256 is refused.
    EXPECT_EQ(Weight_ReadConfig("w.c"), config);
    EXPECT_FALSE(Weights("far.c", "weight \"w\" switch (256) { default: return 1; }"));
}

TEST_F(Personality, AnUndecidedWeightDrawsForTheLowerCaseFirst) {
    const auto config = Weights("u.c", R"(weight "w" switch (5) {
        case 10: return balance(0, 0, 1);
        default: return balance(5, 5, 6);
    })");
    ASSERT_TRUE(config);
    constexpr uint32_t kSeed = 1234;
    BG_SeedRand15(kSeed);
    // Skips the number that goes to case 10. An amount of 15 is past that case, so its draw does
    // not affect the result, but it still uses up a random number.
    BG_RandomFraction();
    const float expected = 5 + BG_RandomFraction();
    inventory[5] = 15;
    // The same seed replays the same two numbers for the code under test.
    BG_SeedRand15(kSeed);
    EXPECT_EQ(Weight_EvaluateUndecided(inventory, *config, 0), expected);
}

TEST_F(Personality, WeightFilesReportTheirMistakes) {
    const std::pair<const char*, const char*> cases[] = {
        {"wait \"w\" return 1;", "invalid name wait"},
        {"weight \"w\" { give 1; }", "invalid name give"},
        {"weight \"w\" switch (1) { default: return 1; default: return 2; }", "switch already has a default"},
        {"weight \"w\" switch (1) { when 1: return 1; }", "invalid name when"},
        {"weight \"w\" return -", "Missing return value"},
        {"weight \"w\" return x;", "invalid return value x"},
        {"weight \"w\" switch (-1) { default: return 1; }", "expected a number, found -"},
        // Errors that end a read between definitions, or inside a switch where reading goes on after them.
        {"weight \"w\" return 1; #bogus", "unknown precompiler directive"},
        {"weight \"w\" return 1; \"open", "missing trailing quote"},
        {"weight \"w\" return 1; @", "can't read token"},
        {"weight \"w\" switch (1) { #bogus default: return 1; }", "unknown precompiler directive"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_FALSE(Weights("bad.c", text)) << text;
        EXPECT_THAT(host.TakePrinted(), HasSubstr(message)) << text;
    }

    std::string many;
    // One definition more than fits: the first 128 are kept and the load succeeds with a message.
    for (int i = 0; i < 129; ++i) many += "weight \"w" + std::to_string(i) + "\" return 1;";
    const auto config = Weights("many.c", many);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->weights.size(), 128u);
    EXPECT_THAT(host.TakePrinted(), HasSubstr("too many fuzzy weights"));

    const auto noDefault = Weights("open.c", "weight \"w\" switch (1) { case 10: return 1; }");
    ASSERT_TRUE(noDefault);
    EXPECT_THAT(host.TakePrinted(), HasSubstr("switch without default"));
    // An amount of 10 is no longer below case 10, so the default that was filled in applies, and
    // it weighs 0.
    inventory[1] = 10;
    EXPECT_EQ(Weight_Evaluate(inventory, *noDefault, 0), 0);
}

TEST_F(Personality, BreedingAveragesBalances) {
    const auto first = Weights("a.c", "weight \"w\" return balance(10, 0, 20);");
    const auto second = Weights("b.c", "weight \"w\" return balance(30, 0, 40);");
    const auto child = Weights("c.c", "weight \"w\" return balance(1, 0, 2);");
    // The child's own balance is overwritten by the averages of its parents: 10 and 30 give 20.
    ASSERT_TRUE(Weight_Interbreed(*first, *second, *child));
    EXPECT_EQ(Weight_Evaluate(inventory, *child, 0), 20);
    Weight_Mutate(*child);
    EXPECT_NE(Weight_Evaluate(inventory, *child, 0), 20);
    const std::pair<const char*, const char*> mismatches[] = {
        {"weight \"w\" return 1;", "unequal balance"},
        {"weight \"w\" return balance(1, 0, 2); weight \"v\" return 1;", "unequal numweights"},
        {"weight \"w\" switch (1) { default: return 1; }", "unequal balance"},
    };
    for (const auto& [text, message] : mismatches) {
        host.TakePrinted();
        // All three configs must have the same structure, and the message names the first
        // difference found.
        EXPECT_FALSE(Weight_Interbreed(*first, *Weights(std::string("x") + message, text), *child)) << text;
        EXPECT_THAT(host.TakePrinted(), HasSubstr("cannot interbreed weight configs, " + std::string(message)));
    }
    const auto nested = Weights("n.c", "weight \"w\" switch (1) { case 1: switch (2) { default: return 1; } }");
    host.TakePrinted();
    EXPECT_FALSE(Weight_Interbreed(*nested, *first, *child));
    EXPECT_THAT(host.TakePrinted(), HasSubstr("unequal child"));
    // Both files lack a default and get one, so m.c has three cases and n.c two. The first parent
    // leads the comparison: its case 1 has no nested switch, so the missing case is what gets
    // reported.
    EXPECT_FALSE(Weight_Interbreed(*Weights("m.c", "weight \"w\" switch (1) { case 1: return 1; case 2: return 2; }"),
                                   *nested, *nested));
    EXPECT_THAT(host.TakePrinted(), HasSubstr("unequal next"));

    // A negative ranking takes entry 1 out. Of the three left, 5 and 3 become the parents and the
    // 0 becomes the child.
    const float rankings[] = {5, -1, 3, 0};
    int family[3];
    ASSERT_TRUE(GeneticParentsAndChildSelection(4, rankings, family[0], family[1], family[2]));
    EXPECT_THAT(family, testing::ElementsAre(2, 0, 3));
    // Without the fourth entry only two usable rankings remain, too few for two parents and a
    // child.
    EXPECT_FALSE(GeneticParentsAndChildSelection(3, rankings, family[0], family[1], family[2]));
    EXPECT_FALSE(GeneticParentsAndChildSelection(3, nullptr, family[0], family[1], family[2]));
}

TEST_F(Personality, TheHeaviestWeaponIsChosen) {
    host.files["botfiles/weapons.c"] = R"(
        weaponinfo { number 2 name "Gun" projectile "bullet" }
        weaponinfo { number 5 name "Launcher" projectile "rocket" speed 900 }
        projectileinfo { name "bullet" } projectileinfo { name "rocket" radius 120 })";
    host.files["botfiles/w.c"] = R"(
        weight "Gun" return 10;
        weight "Launcher" switch (8) { case 1: return 0; default: return 50; })";
    ASSERT_EQ(BotWeapon_Setup(), kBotLibOk);
    const int state = BotWeapon_NewState();
    ASSERT_EQ(BotWeapon_ReadWeightFile(state, "w.c"), kBotLibOk);
    // Entry 8 is 0, below case 1, so the launcher weighs 0 and the gun's 10 wins. With 1 in that
    // entry the default of 50 applies.
    EXPECT_EQ(BotWeapon_ChooseBest(state, inventory), 2);
    inventory[8] = 1;
    EXPECT_EQ(BotWeapon_ChooseBest(state, inventory), 5);
    WeaponInfo info{};
    BotWeapon_Info(state, 5, info);
    // The projectile is matched by name, although it is defined after the weapon that uses it.
    EXPECT_EQ(info.projectileInfo.radius, 120);

    host.TakePrinted();
    BotWeapon_Info(state, 0, info);
    BotWeapon_Info(state, 32, info);
    EXPECT_EQ(host.TakePrinted(), "error: weapon number out of range\nerror: weapon number out of range\n");
    // A refused number leaves the caller's record as it was.
    EXPECT_EQ(info.projectileInfo.radius, 120);
    inventory[8] = 0;
    host.files["botfiles/none.c"] = "weight \"Gun\" return 0; weight \"Launcher\" return 0;";
    ASSERT_EQ(BotWeapon_ReadWeightFile(state, "none.c"), kBotLibOk);
    // A weapon has to weigh more than 0 to be chosen, so the answer here is 0, meaning no weapon.
    EXPECT_EQ(BotWeapon_ChooseBest(state, inventory), 0);
    EXPECT_EQ(BotWeapon_ChooseBest(state, nullptr), 0);
    EXPECT_EQ(BotWeapon_ReadWeightFile(state, nullptr), kBotLibCannotLoadWeaponWeights);

    const std::pair<const char*, const char*> broken[] = {
        {"weaponinfo { number 32 }", "weapon info number 32 out of range in weapons.c"},
        {"weaponinfo { name \"a\" projectile \"b\" }", "weapon a uses undefined projectile in weapons.c"},
        {"weaponinfo { number 1 projectile \"b\" }", "weapon 1 has no name in weapons.c"},
        {"weaponinfo { number 1 name \"a\" }", "weapon a has no projectile in weapons.c"},
        {"gun { }", "unknown definition gun in weapons.c"},
        {"projectileinfo { name \"a\" } projectileinfo { name \"b\" }", "more than 1 projectiles defined in weapons.c"},
        {"weaponinfo { number 1 name \"a\" projectile \"b\" } projectileinfo { name \"b\" } #bogus",
         "unknown precompiler directive"},
        {"projectileinfo { name \"b\" } \"open", "missing trailing quote"},
    };
    // Set only now, because the config above defines two projectiles.
    BotLib_VarSet("max_projectileinfo", "1");
    for (const auto& [text, message] : broken) {
        host.files["botfiles/weapons.c"] = text;
        EXPECT_EQ(BotWeapon_Setup(), kBotLibCannotLoadWeaponConfig) << text;
        EXPECT_THAT(host.TakePrinted(), AllOf(HasSubstr(message), HasSubstr("couldn't load the weapon config")));
    }
    BotLib_VarSet("max_weaponinfo", "-3");
    host.files["botfiles/weapons.c"] = "";
    EXPECT_EQ(BotWeapon_Setup(), kBotLibOk);
    EXPECT_EQ(host.TakePrinted(), "error: max_weaponinfo = -3\nloaded weapons.c\n");
    // A negative limit is reported and put back to 32, which is why 32 was the first number out of
    // range above.
    EXPECT_STREQ(BotLib_VarGetText("max_weaponinfo"), "32");
}

}  // namespace
