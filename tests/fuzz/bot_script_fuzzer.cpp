// Feeds one text to the precompiler, and to every reader of bot files that stands on it.

#include <cstdlib>

#include "abi/bot/goals.h"
#include "engine/botlib/chat/chat.h"
#include "engine/botlib/goals/item_config.h"
#include "engine/botlib/personality/character.h"
#include "engine/botlib/personality/weapon_file.h"
#include "engine/botlib/personality/weights.h"
#include "engine/botlib/script/script_handles.h"
#include "engine/botlib/support/variables.h"
#include "tests/support/botlib/fake_bot_host.h"

namespace {

constexpr char kFile[] = "input.c";
constexpr int kEveryContext = -1;
constexpr int kErrorsToReadPast = 3;

// Reads tokens through a script handle. A failed read adds one and a good one adds nothing, so
// reading goes on past two failures and ends at the third, wherever they occur.
void ReadAsMenu() {
    const int source = Script_OpenSource("botfiles/input.c");
    ScriptToken token;
    for (int errors = 0; errors < kErrorsToReadPast;) errors += !Script_ReadToken(source, token);
    Script_CloseSource(source);
}

void ReadAsChat() {
    // One input stands in for all four files, so the variables are set ahead of BotChat_Setup.
    for (const char* variable : {"synfile", "rndfile", "matchfile", "rchatfile"}) BotLib_VarSet(variable, kFile);
    BotChat_Setup();
    const int chat = BotChat_NewState();
    BotChat_LoadFile(chat, kFile, "bot");
    BotChat_StartTypedChat(chat, "hello", kEveryContext, "you", "\1r", "", nullptr, "", "", "", "");
    BotChat_PickReply(chat, "I like you", kEveryContext, kEveryContext, nullptr, "", "", "", "", "", "", "");
    BotChat_Shutdown();
}

void ReadAsWeights() {
    // Covers zero, an ordinary amount, a very large one and a negative one; the remaining slots
    // are zero.
    const int inventory[kBotInventorySize] = {0, 50, 999999, -5};
    // A null config means the text gave no weights, and then just the cache is freed.
    if (const WeightConfigPtr config = Weight_ReadConfig(kFile)) {
        Weight_Mutate(*config);
        for (int i = 0; i < std::ssize(config->weights); ++i) Weight_EvaluateUndecided(inventory, *config, i);
    }
    Weight_FreeCache();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FakeBotHost host;
    host.files["botfiles/input.c"].assign(data, data + size);
    // The header leaves its #ifdef open on purpose of the test text, so an input that includes it
    // also meets a conditional without an end.
    host.files["other.h"] = host.files["botfiles/other.h"] = "#define OTHER(x) #x\n#ifdef OTHER\n";

    ReadAsMenu();
    ReadAsChat();
    ReadAsWeights();
    BotWeapon_ReadConfig(kFile);
    BotGoal_ReadItemConfig(kFile);
    BotChar_Load(kFile, 2.5f);
    BotChar_FreeAll();
    BotLib_VarFreeAll();
    // Counts blocks after every reader has released its own, so the two FreeAll calls must come
    // first; a block still in use aborts the run as a leak.
    if (host.zoneBlocksInUse != 0) std::abort();
    return 0;
}
