#pragma once

#include <cstdint>

/// What a team member has taken on: the "tt" of a player's configstring.
enum TeamTask : int32_t {
    kTaskNone,
    kTaskOffense,
    kTaskDefense,
    kTaskPatrol,
    kTaskFollow,
    kTaskRetrieve,
    kTaskEscort,
    kTaskCamp,
};
