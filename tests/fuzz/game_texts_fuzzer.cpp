// The texts that the core of the server game reads: a map's entities, a rotation file and a stored session.

#include "game/server/entities/spawn_keys.h"
#include "game/server/level/rotation.h"
#include "game/server/level/session.h"
#include "tests/unit/game/server/support/fake_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    FakeEngine engine;

    engine.Set("session0", text);
    G_RestoreSessionData(gameClients[0]);

    engine.files = {{"rotation", text}, {"maps/a.bsp", std::string(144, 'x')}};
    engine.Set("g_rotation", "rotation");
    G_AdvanceMapRotation();

    engine.SetEntityText(text);
    try {
        while (G_ParseSpawnVars()) {
            for (const SpawnVar& pair : G_SpawnVars()) {
                G_GametypeMask(G_CopySpawnText(pair.value));
                G_SpawnKeyVector(pair.key);
            }
        }
    } catch (const GameError&) {
    }
    return 0;
}
