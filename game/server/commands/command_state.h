#pragma once

#include "base/text/path.h"
#include "game/shared/match_flags.h"

/// A player's standing on the server.
enum PrivilegeLevel : int {
    kPrivilegeBanned = -1,
    kPrivilegeNone,
    kPrivilegeModerator,
    kPrivilegeAdmin,
    kPrivilegeLocal,  ///< The client on the server's own machine.
};

enum VoteState { kVoteExcluded, kVotePending, kVoteYes, kVoteNo, kVoteForcedYes, kVoteForcedNo };

/// The part of a GameClient that votes, complaints and timeouts keep across deaths.
struct ClientVoting {
    int votesCalled;
    VoteState voteState;
    int mapVoteChoice;  ///< From 1; 0 for none.
    int mapVoteTime;
    int timeoutsUsed;  ///< Outside team games.
    int complaintsReceived;
    int complaintTarget;  ///< The team-mate that this client may complain about, or -1.
    int complaintDeadline;
};

constexpr size_t kMaxVoteText = 1024;

/// One choice of the vote on the next map.
struct MapVoteSlot {
    char map[kMaxGamePath];
    char title[kMaxGamePath];
    char factory[kMaxGamePath];
    int votes;
};

/// The part of the LevelState that holds the running vote.
struct VoteLevelState {
    char voteCommandText[kMaxVoteText];
    char voteDisplayText[kMaxVoteText];
    int voteStartedAt;  ///< 0 without a vote. During the intermission, the start of the map vote.
    int voteExecuteAt;  ///< When a vote that has passed takes effect, or 0.
    int voteYesCount;   ///< As last published.
    int voteNoCount;

    MapVoteSlot mapVoteSlots[kMapVoteSlots];
    bool mapVoteClosed;
};
