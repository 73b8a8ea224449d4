// Everything that a server can tell the client game: commands, configstrings and snapshots. Each line is one step:
//   >COMMAND          a server command
//   =INDEX TEXT       a configstring
//   e WORD VALUE ...  a new entity, with these 32-bit words of its state set
//   p WORD VALUE ...  words of the player state
//   v FILE            the text of a voice-chat file
//   +COMMAND          a console command
//   f MS              a snapshot and a frame, after which the entities are gone; the first starts the module

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/math/random.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

int TakeNumber(std::string_view& line) {
    size_t used = 0;
    const int number = B_TextToInt(line, &used);
    line.remove_prefix(used == 0 ? line.size() : used);
    return number;
}

template <typename Record>
void SetWords(Record& record, std::string_view line) {
    while (!line.empty()) {
        const size_t word = static_cast<size_t>(TakeNumber(line)) % (sizeof record / sizeof(int32_t));
        const int32_t value = TakeNumber(line);
        std::memcpy(reinterpret_cast<char*>(&record) + word * sizeof value, &value, sizeof value);
    }
}

void RunStep(FakeClientEngine& engine, char kind, std::string_view line, bool& started) {
    constexpr int kLongestFrame = 6000;
    const int duration = std::clamp(B_TextToInt(line), 2, kLongestFrame);
    switch (kind) {
        case '>': return engine.SendServerCommand(std::string(line));
        case '=': {
            const int index = TakeNumber(line) & (kMaxConfigstrings - 1);
            return engine.SetConfigstring(index, std::string(B_Trim(line)));
        }
        case 'e': return SetWords(engine.entities.emplace_back(), line);
        case 'p': return SetWords(engine.player, line);
        case 'v': engine.files["scripts/male1.voice"] = line; return;
        case '+':
            if (started) engine.RunConsoleCommand(std::string(line));
            return;
        case 'f':
            if (!std::exchange(started, true)) engine.Start();
            // The snapshot comes early and the commands stay unanswered, so that blending and prediction run too.
            engine.SendSnapshot(engine.time + duration);
            engine.userCommands.push_back(
                {.serverTime = engine.time + 1, .buttons = kButtonAttack, .forwardmove = kFullMove});
            engine.DrawFrame(engine.time + 1);
            engine.Step(duration);
            engine.entities.clear();
            engine.record = {};
            return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BG_SeedRand15(1);
    FakeClientEngine engine;
    engine.inlineModels = {{{-64, -64, 0}, {64, 64, 8}}};
    for (const char* cvar : {"cg_playVoiceChats", "cg_showVoiceText", "cg_teamChatHeight", "cg_scorePlums"})
        engine.SetCvar(cvar, "1");
    bool started = false;
    try {
        for (std::string_view rest(reinterpret_cast<const char*>(data), size); !rest.empty();) {
            const std::string_view line = B_TakeUntil(rest, '\n');
            if (!line.empty()) RunStep(engine, line[0], line.substr(1), started);
        }
    } catch (const ClientGameError&) {
        // Dropping the game is a sound answer to nonsense.
    }
    return 0;
}
