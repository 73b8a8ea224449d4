#pragma once

#include <optional>
#include <string_view>

#include "abi/game/game_type.h"
#include "base/compiler.h"
#include "game/server/entities/actions.h"

// The commands of referees and administrators. An issuer that is null is the server's console, which may do anything.

/// False when the word is none of them.
bool G_RunPrivilegedCommand(const GameEntity* issuer, std::string_view word);

/// Prints a text for the issuer.
void G_ReplyTo(const GameEntity* issuer, const char* format, ...) ZARN_PRINTF(2, 3);
/// The subject of an announcement.
const char* G_IssuerName(const GameEntity* issuer);

// The first two tell the issuer when the argument is no good.
GameClient* G_TargetPlayerArgument(const GameEntity* issuer);
std::optional<Team> G_TeamArgument(const GameEntity* issuer, int index);
/// A fraction is cut off.
std::optional<int> G_IntegerArgument(int index);
