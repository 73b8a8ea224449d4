/*
 * Checks, for a snapshot in which the server changed the delta angles, that the pitch it used
 * matches the stored user command of the same server time. The command's pitch is worked back from
 * the player state and compared with the local one, and the result goes to the console as one
 * line.
 */
#include "engine/client/net/view_angle_debug.h"

#include <algorithm>
#include <cstdlib>

#include "base/math/angles.h"
#include "engine/client/state/active.h"
#include "engine/common/print.h"

namespace {

/// In angle units.
constexpr int kRoundingTolerance = 2;

/// The stored user commands that carry one server time. Ages count commands back from the newest.
struct CommandMatches {
    int count = 0;
    int newestAge = -1;
    int oldestAge = -1;
    int newestPitch = 0;
};

CommandMatches FindCommandsAt(int32_t serverTime) {
    CommandMatches matches;
    for (int age = 0; age < kUserCommandBackup; ++age) {
        const usercmd& command = clActive.input.Command(clActive.input.commandNumber - age);
        if (command.serverTime != serverTime) continue;
        // Ages rise from the newest command, so the first match is the newest and the last one
        // seen is the oldest.
        if (matches.count++ == 0) {
            matches.newestAge = age;
            matches.newestPitch = command.angles[kPitch];
        }
        matches.oldestAge = age;
    }
    return matches;
}

}  // namespace

void CL_ReportViewAngleChange(const ClientSnapshot& previous, const ClientSnapshot& next) {
    const playerState& player = next.player;
    // Compares the delta of each axis, so a turn in yaw alone also prints the line, though the
    // figures are for pitch.
    if (!previous.valid || std::ranges::equal(previous.player.delta_angles, player.delta_angles)) return;

    const CommandMatches matches = FindCommandsAt(player.commandTime);
    const int32_t deltaPitch = player.delta_angles[kPitch];
    // The view is the command's angle plus the delta, so subtracting gives the command back,
    // modulo 65536: a view of 10 units with a delta of 20 gives 65526.
    const auto implied = static_cast<uint16_t>(B_WrappingSub(B_AngleToUnits(player.viewangles[kPitch]), deltaPitch));
    // The signed 16-bit cast takes the short way round the circle: local 5 against implied 65530
    // is an error of 11, not -65525. Without a match the error is 0, so no desync is reported.
    const int error = matches.count ? static_cast<int16_t>(matches.newestPitch - implied) : 0;

    Com_ConsolePrintf(
        "viewangles: snap %i t %i cmd_t %i delta_pitch %i->%i ps_pitch %.1f implied_cmd %i local_cmd %i age %i "
        "matches %i oldest_age %i error %i latest %i%s\n",
        next.messageNum, next.serverTime, player.commandTime, previous.player.delta_angles[kPitch], deltaPitch,
        player.viewangles[kPitch], implied, matches.newestPitch, matches.newestAge, matches.count, matches.oldestAge,
        error, clActive.input.Command(clActive.input.commandNumber).angles[kPitch],
        std::abs(error) > kRoundingTolerance ? " DESYNC" : "");
}
