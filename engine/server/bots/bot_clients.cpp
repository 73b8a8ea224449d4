/*
 * Gives bots slots among the server's clients and lets the game read what such a slot receives. A
 * bot is active as soon as its slot is reserved. Its snapshot is reduced to a list of entity
 * numbers, kept by slot until the next snapshot or reservation, and its server commands are read
 * one at a time.
 */
#include "base/fixed_vector.h"
#include "base/text/text.h"
#include "engine/server/bots/bots.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/game/game_module.h"
#include "engine/server/snapshots/snapshot.h"
#include "engine/server/state.h"

namespace {

constexpr int kNone = -1;

std::array<FixedVector<int16_t, kMaxSnapshotEntities>, kMaxClients> seenEntities;

ServerClient* FindBot(int slot) {
    ServerClient* client = SV_FindClient(slot);
    return client && client->IsBot() ? client : nullptr;
}

}  // namespace

int SV_ReserveBotSlot() {
    for (ServerClient& client : server.clients) {
        if (client.state != kSlotFree) continue;
        const int slot = SV_ClientNumber(client);
        SV_ClearClient(client);
        Netchan_Setup(kServerSide, client.channel, {kAddressBot}, 0, 0, kFlavourRetail);
        SV_MarkClientConnected(client);
        // The new state is passed as an argument while the client still holds the old one, so the
        // assignment comes after.
        SV_LogClientStateChange(client, kSlotActive);
        client.state = kSlotActive;
        client.entity = &SV_GameEntityByNumber(slot);
        client.entity->state.number = slot;
        seenEntities[static_cast<size_t>(slot)].clear();
        return slot;
    }
    return kNone;
}

void SV_BuildBotSnapshot(const ServerClient& bot, const WorldFrame& world) {
    const int slot = SV_ClientNumber(bot);
    Snapshot snapshot;
    SV_BuildSnapshot(slot, world, snapshot);
    auto& seen = seenEntities[static_cast<size_t>(slot)];
    seen.clear();
    snapshot.entities.ForEach([&](int number) { seen.push_back(static_cast<int16_t>(number)); });
}

int SV_BotFrameEntity(int slot, int index) {
    if (!FindBot(slot)) return kNone;
    const auto& seen = seenEntities[static_cast<size_t>(slot)];
    // A caller can count up from 0 until it gets -1.
    return B_InRange(index, std::ssize(seen)) ? seen[static_cast<size_t>(index)] : kNone;
}

bool SV_BotNextServerCommand(int slot, std::span<char> out) {
    ServerClient* bot = FindBot(slot);
    if (!bot || bot->commands.Empty() || out.empty()) return false;
    // Reading a command also acknowledges it. With 7 acknowledged, 8 is copied out and the next
    // call looks for 9. An empty buffer returns earlier and leaves the command waiting.
    const int32_t next = bot->commands.Acknowledged() + 1;
    B_strncpyz(out, bot->commands.Text(next));
    bot->commands.Acknowledge(next);
    return true;
}
