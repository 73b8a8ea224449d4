#pragma once

struct SharedEntity;
class ByteWriter;

/// The game's entity with this number if clients may be sent it; otherwise null.
const SharedEntity* Lockstep_PresentEntity(int number);

/// Asks the game each of its queries about every active client, every pair of them, and every present entity.
void Lockstep_BuildQueryTable(ByteWriter& table);
