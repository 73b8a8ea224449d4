/*
 * Plays a server that sends nonsense to the client game: event fields, configstrings and server
 * commands filled with edge values. Noise draws those values from two fixed tables, and
 * OnEveryGameType hands a started engine of one game type after another to the test's own sending
 * code. There are no expectations on the outcome: a test passes by getting to its end, with or
 * without drops. The generator has a fixed seed and lives in each test, so a failing run repeats
 * with the same input whichever tests ran before.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>

#include "abi/game/events.h"
#include "game/shared/names.h"
#include "tests/support/client_game/fake_client_engine.h"
#include "tests/support/client_game/server_command_words.h"

// A server may send anything. The module may drop the game for it, but must never read or write out of bounds:
// under the sanitizers that would end the test.

namespace {

// Many values sit on both sides of a likely size, such as 63, 64 and 65, so that a bound check
// that is off by one gets hit.
constexpr int32_t kExtremes[] = {INT32_MIN, -65536, -1025, -65, -2,  -1,   0,    1,    2,    15,    63,       64,
                                 65,        161,    162,   255, 256, 1022, 1023, 1024, 4096, 65535, INT32_MAX};

// 4294967296 is 2^32, one more than 32 unsigned bits hold. A lone quote ends a quoted argument
// early, and a backslash adds a separator to an info string, which shifts the keys and values
// after it.
constexpr const char* kTexts[] = {"",      "-1",    "-2147483648", "2147483647", "4294967296", "99999999999999",
                                  "1e30",  "nan",   "-0.5",        "*",          "*x.wav",     "^",
                                  "\"",    ";quit", "\\",          "\\\\\\",     "9 9 9",      "01",
                                  "64 hi", "-9 x",  "00 a\x19",    "1 0 1 0",    "x y z w",    "../../a"};

class Noise {
public:
    int32_t Number() { return Pick(kExtremes); }
    std::string Text() { return Pick(kTexts); }
    /// An info string whose keys the module reads, each with a hostile value.
    std::string Info(std::initializer_list<const char*> keys) {
        std::string info;
        for (const char* key : keys)
            info += std::string("\\") + key + "\\" + (Coin() ? Text() : std::to_string(Number()));
        return info;
    }
    std::string Value() { return Coin() ? Text() : std::to_string(Number()); }
    bool Coin() { return generator() & 1; }
    // The count must not be zero. The plain remainder gives the same sequence with any standard
    // library, which the library's own distributions do not promise.
    size_t Below(size_t count) { return generator() % count; }

private:
    template <typename T, size_t N>
    T Pick(const T (&values)[N]) {
        return values[Below(N)];
    }

    std::mt19937 generator{20240611};
};

entityState RandomFields(Noise& noise) {
    entityState state{};
    state.pos.trBase = {200, 0, 40};
    // INT32_MAX has no exact float and becomes 2147483648, which does not fit an int32_t when
    // converted back.
    state.origin2 = {static_cast<float>(noise.Number()), 0, 0};
    for (int32_t* field :
         {&state.eFlags,          &state.time,          &state.time2,     &state.otherEntityNum, &state.otherEntityNum2,
          &state.groundEntityNum, &state.constantLight, &state.loopSound, &state.modelindex,     &state.modelindex2,
          &state.clientNum,       &state.frame,         &state.solid,     &state.eventParm,      &state.powerups,
          &state.health,          &state.armor,         &state.weapon,    &state.location,       &state.legsAnim,
          &state.torsoAnim,       &state.generic1}) {
        *field = noise.Number();
    }
    return state;
}

/// Hands `poke` a started game of every type, as often as it asks. A drop of the game is a fair answer to nonsense;
/// as it would be in the engine, the module is started again after one.
template <typename Poke>
void OnEveryGameType(int rounds, Poke poke) {
    for (int type = 0; type < kGameTypeCount; ++type) {
        // Lives across the rounds, so that the effects of earlier nonsense pile up in one running
        // game until a drop ends it.
        std::optional<FakeClientEngine> engine;
        for (int round = 0; round < rounds; ++round) {
            // This stands outside the try: an error while starting is no answer to nonsense, and
            // fails the test.
            if (!engine) engine.emplace(static_cast<GameType>(type)), engine->Start();
            try {
                poke(*engine, round);
            } catch (const ClientGameError&) {
                engine.reset();
            }
        }
    }
}

TEST(HostileServer, EventFieldsOfAnyValue) {
    Noise noise;
    // Three passes over the events: round kEntityEventCount + 5 sends event 5 again, with new
    // fields because the noise has moved on.
    OnEveryGameType(3 * kEntityEventCount, [&](FakeClientEngine& engine, int round) {
        const int event = round % kEntityEventCount;
        if (event == EV_NONE || std::string_view(BG_EventName(event)).starts_with("EV_UNUSED")) return;
        engine.SendEvent(static_cast<EntityEvent>(event), RandomFields(noise));
    });
}

TEST(HostileServer, ConfigstringsOfAnyText) {
    Noise noise;
    OnEveryGameType(1, [&](FakeClientEngine& engine, int) {
        for (int index = 0; index < kMaxConfigstrings; ++index) {
            // These strings get keys and values, the others a bare value. They share one key list,
            // so each also carries keys meant for another.
            const bool info = index == kConfigServerInfo || index == kConfigArmorTiers ||
                              index == kConfigPlayerAppearance || B_InRange(index - kConfigPlayers, kMaxClients);
            engine.SetConfigstring(index, info ? noise.Info({"g_gametype",
                                                             "sv_maxclients",
                                                             "g_overtime",
                                                             "mapname",
                                                             "g_voteFlags",
                                                             "armor_tiered",
                                                             "g_playerModelScale",
                                                             "n",
                                                             "t",
                                                             "hc",
                                                             "c1",
                                                             "c2",
                                                             "model",
                                                             "hmodel",
                                                             "skill",
                                                             "tt",
                                                             "tl",
                                                             "w",
                                                             "l",
                                                             "st"})
                                               : noise.Value());
            // Steps after index 0, 16, 32 and so on, so that up to sixteen changed strings meet in
            // one frame.
            if (index % 16 == 0) engine.Step();
        }
        // Takes in the strings after the last multiple of 16; the four long steps then let the
        // game run on with them.
        engine.Step();
        for (int frame = 0; frame < 4; ++frame) engine.Step(1000);
    });
}

TEST(HostileServer, ServerCommandsWithAnyArguments) {
    // Besides the words that the server sends, some that no server of ours does.
    constexpr const char* kStrangeWords[] = {"stats", "aswitch", "", "\x7f"};
    Noise noise;
    OnEveryGameType(8, [&](FakeClientEngine& engine, int) {
        const auto send = [&](const char* command) {
            std::string line = command;
            // Adds none to seven arguments, each in quotes so that a value with spaces stays one
            // word; a value that holds a quote breaks that up.
            for (size_t words = noise.Below(8); words > 0; --words) line += " \"" + noise.Value() + "\"";
            engine.SendServerCommand(line);
        };
        for (const char* command : kServerCommandWords) send(command);
        for (const char* command : kStrangeWords) send(command);
        engine.Step();
    });
}

}  // namespace
