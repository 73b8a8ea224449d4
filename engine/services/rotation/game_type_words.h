#pragma once

#include <string_view>

#include "abi/game/game_type.h"

namespace zarn::server::rotation {

/// How factories and arena scripts spell each GameType.
constexpr std::string_view kGameTypeWords[kGameTypeCount] = {"ffa",      "duel", "race", "tdm", "ca", "ctf", "oneflag",
                                                             "overload", "har",  "ft",   "dom", "ad", "rr"};

}  // namespace zarn::server::rotation
