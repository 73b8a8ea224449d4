#pragma once

#include <cstdint>

// The numbers that the shared match file and the synonym file are written against: the contexts that select
// templates and synonyms, and the message kinds and bits that a matched template reports.

/// Context bits of the synonyms and typed chats: which of the file's words a bot's lines use.
enum BotChatContextBit : int32_t {
    kContextEveryBot = 0x403,  ///< What every bot uses in every game type.
    kContextCtfRedTeam = 0x4,
    kContextCtfBlueTeam = 0x8,
    kContextReplyVariables = 0x10,  ///< The variables of a reply chat.
    kContextObeliskRedTeam = 0x20,
    kContextObeliskBlueTeam = 0x40,
    kContextHarvesterRedTeam = 0x80,
    kContextHarvesterBlueTeam = 0x100,
};

/// Contexts of the match templates.
enum BotMatchContext : int32_t {
    kMatchTime = 0x8,
    kMatchAddresseeMe = 0x10,
    kMatchAddressee = 0x20,
    kMatchPatrolKeyArea = 0x40,
    kMatchReplyChat = 0x80,
    kMatchTeamOrders = 0x2 | 0x4 | 0x100,
};

/// The message kinds of the team-order templates.
enum BotTeamMessage : int32_t {
    kMsgNewLeader = 1,
    kMsgEnteredGame = 2,
    kMsgHelp = 3,
    kMsgAccompany = 4,
    kMsgDefendKeyArea = 5,
    kMsgRushBase = 6,
    kMsgGetFlag = 7,
    kMsgStartTeamLeader = 8,
    kMsgStopTeamLeader = 9,
    kMsgWhoIsTeamLeader = 10,
    kMsgWait = 11,
    kMsgWhatAreYouDoing = 12,
    kMsgJoinSubteam = 13,
    kMsgLeaveSubteam = 14,
    kMsgCreateFormation = 15,
    kMsgFormationPosition = 16,
    kMsgFormationSpace = 17,
    kMsgDoFormation = 18,
    kMsgDismiss = 19,
    kMsgCamp = 20,
    kMsgCheckpoint = 21,
    kMsgPatrol = 22,
    kMsgLeadTheWay = 23,
    kMsgGetItem = 24,
    kMsgKill = 25,
    kMsgWhereAreYou = 26,
    kMsgReturnFlag = 27,
    kMsgWhatIsMyCommand = 28,
    kMsgWhichTeam = 29,
    kMsgTaskPreference = 30,
    kMsgAttackEnemyBase = 31,
    kMsgHarvest = 32,
    kMsgSuicide = 33,
    kMsgFlagReport = 300,
};

/// The kinds that the addressee, time and reply templates report.
enum BotMatchKind : int32_t {
    kMatchKindMe = 100,
    kMatchKindEveryone = 101,
    kMatchKindMultipleNames = 102,
    kMatchKindMinutes = 105,
    kMatchKindSeconds = 106,
    kMatchKindForever = 107,
    kMatchKindForALongTime = 108,
    kMatchKindForAWhile = 109,
    kMatchKindPrivateTell = 202,
};

/// The subtype bits of a matched message.
enum BotMatchSubtype : int32_t {
    kSubNearItem = 0x1,
    kSubAddressed = 0x2,
    kSubTaskDefence = 0x1,  ///< In a task preference.
    kSubTaskOffence = 0x2,
    kSubTaskNone = 0x4,
    kSubFeet = 0x8,
    kSubTimeGiven = 0x10,
    kSubHere = 0x20,
    kSubThere = 0x40,
    kSubSpeakerSelf = 0x80,
    kSubMore = 0x100,
    kSubPatrolBack = 0x200,
    kSubPatrolReverse = 0x400,
    kSubSomebodyElse = 0x800,
    kSubFlagTaken = 0x1000,
    kSubFlagCaptured = 0x2000,
    kSubFlagReturned = 0x4000,
    kSubTeamMessage = 0x8000,
    kSubFlagEvents = 0xFFFF,  ///< Any of these in one-flag names the sender as the carrier.
};

/// The variables of a matched message.
enum BotMatchVar : int32_t {
    kVarSender = 0,
    kVarFlag = 1,
    kVarAddressee = 2,
    kVarMessage = 2,
    kVarItem = 3,
    kVarTeammate = 4,
    kVarEnemy = 4,
    kVarKeyArea = 5,
    kVarPosition = 5,
    kVarNumber = 5,
    kVarTime = 6,
    kVarMore = 6,
    kVarName = 6,
};
