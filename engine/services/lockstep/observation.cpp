/*
 * Reads the game's state for the recording: which entities clients may be sent, and what the game
 * answers to its queries. Lockstep_BuildQueryTable picks the clients first and then writes their
 * count, their numbers, a row for each, a byte for each pair and finally the entities. Nothing in
 * the table is tagged, so whoever reads it depends on this exact order.
 */
#include "engine/services/lockstep/observation.h"

#include "abi/game/limits.h"
#include "base/bytes/byte_writer.h"
#include "base/fixed_vector.h"
#include "engine/server/client_slots.h"
#include "engine/server/level_view.h"

namespace {

// What the table says of a pair of clients.
constexpr uint8_t kPairVisible = 0x1;
constexpr uint8_t kPairAudible = 0x2;
constexpr uint8_t kPairEnemies = 0x4;

using ClientList = FixedVector<int, kMaxClients>;

// The list stays empty when the game cannot be asked, and the table then consists of two zero
// counts.
ClientList ClientsToAskAbout() {
    ClientList clients;
    if (!SV_GameHasQueryExports() || !SV_GameRecordsExist()) return clients;
    const int slots = static_cast<int>(SV_ClientSlotCount());
    for (int slot = 0; slot < slots; ++slot) {
        if (SV_ClientSlotState(slot) == kSlotActive) clients.push_back(slot);
    }
    return clients;
}

// The pair is ordered: the caller asks for (a, b) and (b, a) separately, and for a client with
// itself. Visible and enemies, but not audible, gives 0x1 | 0x4 = 5.
uint8_t PairBits(int a, int b) {
    uint8_t bits = 0;
    if (SV_GameQueryPlayerVisible(a, b)) bits |= kPairVisible;
    if (SV_GameQueryVoice(a, b)) bits |= kPairAudible;
    if (SV_GameQueryEnemies(a, b)) bits |= kPairEnemies;
    return bits;
}

/// Returns how many it wrote.
uint32_t WriteEntities(ByteWriter& table, const ClientList& viewers) {
    // A row takes 5 bytes plus one for each viewer, in the order of the client list: 8 bytes with
    // three viewers.
    uint32_t count = 0;
    for (int number = 0; number < kMaxGameEntities; ++number) {
        if (!Lockstep_PresentEntity(number)) continue;
        table.I32(number);
        table.U8(SV_GameQueryObjective(number));
        for (const int viewer : viewers) table.U8(SV_GameQueryHidden(viewer, number));
        ++count;
    }
    return count;
}

}  // namespace

const SharedEntity* Lockstep_PresentEntity(int number) {
    // Callers loop up to kMaxGameEntities, which may be more than the game has in use. The number
    // must not be negative.
    if (!SV_GameRecordsExist() || number >= SV_GameEntityCount()) return nullptr;
    const SharedEntity& entity = SV_GameEntityByNumber(number);
    return entity.linked && !(entity.serverFlags & kSendToNobody) ? &entity : nullptr;
}

void Lockstep_BuildQueryTable(ByteWriter& table) {
    const ClientList clients = ClientsToAskAbout();
    table.U32(static_cast<uint32_t>(clients.size()));
    for (const int client : clients) table.I32(client);
    for (const int client : clients) {
        table.U8(SV_GameQueryAdmin(client));
        table.I32(SV_GameQueryScore(client, 0));
    }
    for (const int a : clients) {
        for (const int b : clients) table.U8(PairBits(a, b));
    }

    const size_t entityCountAt = table.Size();
    // The count is known only after the rows are written, so a 0 holds its place and is patched.
    // Without clients the 0 stands.
    table.U32(0);
    if (!clients.empty()) table.PatchU32(entityCountAt, WriteEntities(table, clients));
}
