#pragma once

#include <span>

#include "abi/game/entity_state.h"
#include "abi/game/player_state.h"
#include "base/bytes/byte_reader.h"

// "dm3" demos, of protocols 43 to 48. Their messages are not Huffman-coded, and each command begins at a whole byte.
// Those up to 45 also number configstrings, events and statistics differently.

constexpr int kFirstOldProtocol = 43;
constexpr int kLastConvertedProtocol = 45;
constexpr int kLastOldProtocol = 48;

constexpr bool CL_IsOldDemoProtocol(int protocol) {
    return protocol >= kFirstOldProtocol && protocol <= kLastOldProtocol;
}

bool CL_PlayingOldDemo();
bool CL_OldDemoNeedsConversion();

/// Looks for the protocol in the server info of a demo's first message.
int CL_DetectOldDemoProtocol(ByteSpan firstMessage);

/// -1 for a configstring that no longer exists.
int CL_TranslateOldConfigstringIndex(int index);
/// Rewrites a server command in place. False when it is to be skipped.
bool CL_TranslateOldCommand(std::span<char> command);

entityState CL_ConvertOldEntity(entityState entity);
/// Undoes that, to give the base of a delta.
entityState CL_RevertToOldEntity(entityState entity);
/// The previous states are those of the snapshot's base; null without one.
playerState CL_ConvertOldPlayerState(const playerState& raw, const playerState* previousRaw,
                                     const playerState* previousConverted);
