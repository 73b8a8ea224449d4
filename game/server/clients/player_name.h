#pragma once

#include <cstddef>

/// The size of a player's name, with its terminator.
constexpr size_t kMaxPlayerName = 40;
