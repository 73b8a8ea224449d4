#pragma once

#include <vector>

#include "abi/bot/botlib_host.h"
#include "base/bytes/byte_reader.h"
#include "tools/datagen/pipeline/error.h"

namespace datagen {

/// Lets the bot library see the map of the collision model, without its entities.
void UseCollisionModel(BotLibImportTable& imports);

/// Has the bot library add links and clusters to a bare navigation file, as it would on a server, and returns the file
/// that it writes back. Its complaints are mistakes at `where`. It takes over the library and the collision model.
std::vector<uint8_t> CompleteAreaFile(ByteSpan mapFile, ByteSpan bareFile, const SourceLocation& where,
                                      bool grappleLinks);

}  // namespace datagen
