/*
 * Fixes the binary layout in which engine and server game hand each other function pointers. A
 * call is found by its slot, the position of its pointer in the table, so order and count are the
 * contract, not the names. The game's records are lent through ShareGameRecords, and other calls
 * refer to them by number or pointer. Many bot slots borrow their signatures from
 * BotLibExportTable, so a change there reaches this table. Unassigned slots hold positions open,
 * static assertions pin the layout, and GameExtensionSlot turns an extension's number into a
 * position.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/bot/botlib_api.h"
#include "abi/common/calendar.h"
#include "abi/common/cvar.h"
#include "abi/common/module.h"
#include "abi/game/game_calls.h"
#include "abi/game/player_state.h"
#include "abi/game/shared_entity.h"
#include "abi/game/usercmd.h"
#include "abi/world/trace.h"
#include "base/compiler.h"

// The two tables through which the engine and the server game call each other.

/// Null bounds sweep a point. The pass entity and the entities that it owns are not hit.
using GameSweep = void (*)(TraceResult& result, const Vec3& start, const Vec3* mins, const Vec3* maxs, const Vec3& end,
                           int passEntity, int contentsMask);
using GameStatsReport = void (*)(const char* json);
using GameStatsEvent = void (*)(uint32_t accountLow, uint32_t accountHigh, const char* eventName, const char* json);
/// A slot that has no service. Calling it ends the map.
using UnassignedSlot = void (*)();

/// What the engine does for the game. The bot library's headers say what the slots with its types do.
struct GameImportTable {
    // The console, files and cvars.
    void (*AppendCommandText)(const char* text);
    /// Seconds since 1970; `calendar` may be null.
    int (*WallClock)(CalendarTime* calendar);
    void (*ConsolePrint)(const char* text);
    int (*MsecClock)();
    // The handle is one that FileOpenMode stored. A stored 0 means that the open failed, so test
    // for it before passing the handle here, to FileReadBytes or to FileCloseHandle.
    void (*FileWriteBytes)(const void* buffer, int length, int handle);
    // The number in the name is the slot's index, counted from 0. This entry keeps FileReadBytes
    // at 6; without it the later pointers would all move up by one and calls would reach the wrong
    // functions.
    UnassignedSlot unassigned5;
    void (*FileReadBytes)(void* buffer, int length, int handle);
    /// Returns how many names it wrote, each with its terminator.
    int (*FileListDir)(const char* directory, const char* extension, char* buffer, int size);
    /// Returns the length of a file that is read. The handle is 0 on failure; without a place for it nothing is opened.
    int (*FileOpenMode)(const char* path, int* handle, int mode);
    void (*FileCloseHandle)(int handle);
    /// Ends the map, and does not return.
    void (*RaiseError)(const char* text);
    float (*CvarValue)(const char* name);
    // Works on the same ModuleCvarHandle that CvarBind takes. A cvar that was bound with a null
    // handle has nothing to pass here and is read by name instead, through CvarValue or
    // CvarStringInto.
    void (*CvarSync)(ModuleCvarHandle* handle);
    void (*CvarStringInto)(const char* name, char* buffer, int size);
    UnassignedSlot unassigned14;
    void (*CvarAssign)(const char* name, const char* value);
    UnassignedSlot unassigned16;
    /// The handle may be null.
    void (*CvarBind)(ModuleCvarHandle* handle, const char* name, const char* defaultText, int flags);
    // Neither ConsoleCommand nor ClientCommand is handed any text, so the game gets the words of a
    // command by index here, with CmdArgTotal for their number.
    void (*CmdArgAt)(int index, char* buffer, int size);
    UnassignedSlot unassigned19;
    int (*CmdArgTotal)();
    UnassignedSlot unassigned21;

    // Clients and configstrings.
    /// The records stay the module's; the engine reads and writes their heads from then on.
    void (*ShareGameRecords)(SharedEntity* entities, int entityCount, int entitySize, playerState* clients,
                             int clientSize);
    void (*DisconnectClient)(int client, const char* reason);
    /// To kAllClients, or to one.
    void (*CommandToClient)(int client, const char* text);
    void (*StoreConfigstring)(int index, const char* text);
    void (*FetchConfigstring)(int index, char* buffer, int size);
    void (*ReissueConfigstring)(int index);
    void (*FetchUserinfo)(int client, char* buffer, int size);
    void (*StoreUserinfo)(int client, const char* text);
    void (*FetchServerinfo)(char* buffer, int size);

    // The world.
    /// Gives the entity the inline model "*n" with its bounds, and links it.
    void (*BindBrushModel)(SharedEntity* entity, const char* name);
    // SweepBox and SweepCapsule share one type, so calling or filling in the wrong one still
    // compiles. The assertion that SweepBox is slot 32 keeps the two from trading places in the
    // table.
    GameSweep SweepBox;
    GameSweep SweepCapsule;
    int (*ContentsAt)(const Vec3& point, int passEntity);
    int (*PotentiallyVisible)(const Vec3& from, const Vec3& to);
    UnassignedSlot unassigned36;
    void (*SetAreaPortalOpen)(SharedEntity* entity, int open);
    UnassignedSlot unassigned38;
    // The engine sets `linked`, `absMin` and `absMax` as it links. After the game changes `mins`,
    // `maxs` or `currentOrigin`, the world bounds stay those of the last link until this is called
    // again.
    void (*WorldLink)(SharedEntity* entity);
    void (*WorldUnlink)(SharedEntity* entity);
    /// Returns how many entity numbers it wrote, in rising order.
    int (*WorldBoxQuery)(const Vec3& mins, const Vec3& maxs, int* list, int capacity);
    int (*WorldTouchTest)(const Vec3& mins, const Vec3& maxs, const SharedEntity* entity);

    // Bots, and the map's entities.
    /// -1 when the server is full.
    int (*ReserveBotSlot)();
    UnassignedSlot unassigned44;
    // Fills in the caller's command through a reference, so it needs no size and has no null case.
    // BotSubmitUsercmd goes the other way and takes its command as const.
    void (*FetchUsercmd)(int client, usercmd& command);
    /// 0 once the map's entity text is used up.
    int (*NextEntityToken)(char* buffer, int size);
    // An array of two stands for slots 47 and 48, which puts BotLibraryStart at 49. To give one of
    // them a service, split the array and keep the other entry, or what follows moves.
    UnassignedSlot unassigned47[2];
    int (*BotLibraryStart)();
    int (*BotLibraryStop)();
    // decltype takes only the pointer type of the named member; no BotLibExportTable object is
    // needed or read. If the bot library changes a signature, this slot changes with it and
    // callers that no longer fit fail to compile. It says nothing about position: the order of the
    // slots is set by this table alone.
    decltype(BotLibExportTable::BotLib_SetVariable) BotLibrarySetVar;
    decltype(BotLibExportTable::BotLib_VariableText) BotLibraryGetVar;
    decltype(BotLibExportTable::Script_AddGlobalDefine) BotLibraryDefine;
    decltype(BotLibExportTable::BotStartFrame) BotLibraryFrame;
    decltype(BotLibExportTable::BotLoadMap) BotLibraryLoadMap;
    decltype(BotLibExportTable::BotUpdateEntity) BotLibraryEntityUpdate;
    decltype(BotLibExportTable::DebugViewCall) BotLibraryDebugView;
    /// -1 past the last one.
    int (*BotSnapshotEntity)(int client, int index);
    int (*BotNextServerCommand)(int client, char* buffer, int size);
    void (*BotSubmitUsercmd)(int client, const usercmd& command);

    // The bot library's area world.
    decltype(BotLibExportTable::AAS_AreasInBox) NavAreasInBox;
    decltype(BotLibExportTable::AAS_AreaInfo) NavAreaDetails;
    decltype(BotLibExportTable::AAS_EntityInfo) NavEntityInfo;
    decltype(BotLibExportTable::AAS_DataReady) NavReady;
    decltype(BotLibExportTable::AAS_PresenceTypeBoundingBox) NavPresenceBox;
    decltype(BotLibExportTable::AAS_ClockSeconds) NavClock;
    decltype(BotLibExportTable::AAS_PointAreaNum) NavAreaOfPoint;
    decltype(BotLibExportTable::AAS_PointAreaOrdinal) NavAreaOrdinal;
    decltype(BotLibExportTable::AAS_TraceAreas) NavAreasAlongLine;
    decltype(BotLibExportTable::AAS_ContentsAtPoint) NavContentsAt;
    decltype(BotLibExportTable::AAS_BSPEntityAfter) NavNextMapEntity;
    decltype(BotLibExportTable::AAS_BSPEntityValue) NavEntityKeyText;
    decltype(BotLibExportTable::AAS_BSPEntityVector) NavEntityKeyVector;
    decltype(BotLibExportTable::AAS_BSPEntityFloat) NavEntityKeyFloat;
    decltype(BotLibExportTable::AAS_BSPEntityInt) NavEntityKeyInt;
    decltype(BotLibExportTable::AAS_AreaReachability) NavAreaHasReach;
    decltype(BotLibExportTable::AAS_GoalTravelTime) NavTravelTime;
    decltype(BotLibExportTable::AAS_EnableRoutingArea) NavRoutingAreaEnable;
    decltype(BotLibExportTable::AAS_WalkRoute) NavPredictRoute;
    decltype(BotLibExportTable::AAS_DetourGoals) NavAlternateRouteGoals;
    decltype(BotLibExportTable::AAS_InLiquid) NavInWater;
    decltype(BotLibExportTable::AAS_PredictMove) NavPredictMove;
    // Holds slots 83 and 84, so BotInputSay takes 85 and BotInputSayTeam 86, which is the one that
    // an assertion pins.
    UnassignedSlot unassigned83[2];

    // Its elementary actions.
    decltype(BotLibExportTable::BotAct_Say) BotInputSay;
    decltype(BotLibExportTable::BotAct_SayTeam) BotInputSayTeam;
    decltype(BotLibExportTable::BotAct_Command) BotInputCommand;
    decltype(BotLibExportTable::BotAct_SetActionBits) BotInputAction;
    UnassignedSlot unassigned89;
    decltype(BotLibExportTable::BotAct_Gesture) BotInputGesture;
    decltype(BotLibExportTable::BotAct_Talk) BotInputTalk;
    decltype(BotLibExportTable::BotAct_Attack) BotInputAttack;
    decltype(BotLibExportTable::BotAct_Use) BotInputUse;
    // The two sides use different names for one call: this slot has the type of BotAct_SetFlag0x8,
    // BotInputUp that of BotAct_SetFlag0x20 and BotInputDown that of BotAct_SetFlag0x100. Look up
    // the type on the right, not the slot's name, to find the bot library's description.
    decltype(BotLibExportTable::BotAct_SetFlag0x8) BotInputRespawn;
    decltype(BotLibExportTable::BotAct_Crouch) BotInputCrouch;
    decltype(BotLibExportTable::BotAct_SetFlag0x20) BotInputUp;
    decltype(BotLibExportTable::BotAct_SetFlag0x100) BotInputDown;
    decltype(BotLibExportTable::BotAct_Forward) BotInputForward;
    decltype(BotLibExportTable::BotAct_Back) BotInputBack;
    decltype(BotLibExportTable::BotAct_Left) BotInputLeft;
    decltype(BotLibExportTable::BotAct_Right) BotInputRight;
    decltype(BotLibExportTable::BotAct_SelectWeapon) BotInputWeapon;
    decltype(BotLibExportTable::BotAct_Jump) BotInputJump;
    decltype(BotLibExportTable::BotAct_DelayedJump) BotInputDelayedJump;
    decltype(BotLibExportTable::BotAct_Move) BotInputMove;
    decltype(BotLibExportTable::BotAct_View) BotInputView;
    // Typed from the bot library's table, so it is not one of the UnassignedSlot entries whose
    // call ends the map. BotGoalWeightsSave and BotWeaponStateReset are typed from idle calls in
    // the same way.
    decltype(BotLibExportTable::IdleActionCall) BotInputIdle;
    decltype(BotLibExportTable::BotAct_GetInput) BotInputFetch;
    decltype(BotLibExportTable::BotAct_ResetInput) BotInputClear;

    // Its characters and chat.
    decltype(BotLibExportTable::BotChar_Load) BotCharacterLoad;
    decltype(BotLibExportTable::BotChar_Free) BotCharacterFree;
    decltype(BotLibExportTable::BotChar_Float) BotTraitFloat;
    decltype(BotLibExportTable::BotChar_BoundedFloat) BotTraitBoundedFloat;
    decltype(BotLibExportTable::BotChar_Int) BotTraitInt;
    decltype(BotLibExportTable::BotChar_BoundedInt) BotTraitBoundedInt;
    decltype(BotLibExportTable::BotChar_String) BotTraitText;
    decltype(BotLibExportTable::BotChat_NewState) BotChatStateNew;
    decltype(BotLibExportTable::BotChat_ReleaseState) BotChatStateFree;
    decltype(BotLibExportTable::BotChat_QueueConsoleLine) BotConsoleQueue;
    decltype(BotLibExportTable::BotChat_RemoveConsoleLine) BotConsoleRemove;
    decltype(BotLibExportTable::BotChat_NextConsoleLine) BotConsoleNext;
    decltype(BotLibExportTable::BotChat_ConsoleLineCount) BotConsoleCount;
    decltype(BotLibExportTable::BotChat_StartTypedChat) BotChatBegin;
    decltype(BotLibExportTable::BotChat_TypeLineCount) BotChatCount;
    decltype(BotLibExportTable::BotChat_PickReply) BotChatReply;
    decltype(BotLibExportTable::BotChat_PendingLength) BotChatPendingLength;
    decltype(BotLibExportTable::BotChat_Send) BotChatEnter;
    decltype(BotLibExportTable::BotChat_TakeMessage) BotChatTake;
    decltype(BotLibExportTable::BotChat_FindSubstring) BotChatFindSubstring;
    decltype(BotLibExportTable::BotChat_MatchTemplates) BotChatMatch;
    decltype(BotLibExportTable::BotMatchVariable) BotChatMatchVar;
    decltype(BotLibExportTable::BotChat_CollapseSpaces) BotChatUnifySpaces;
    decltype(BotLibExportTable::BotChat_ApplySynonyms) BotChatSynonyms;
    decltype(BotLibExportTable::BotChat_LoadFile) BotChatFileLoad;
    decltype(BotLibExportTable::BotChat_SetGender) BotChatGender;
    decltype(BotLibExportTable::BotChat_SetName) BotChatName;

    // Its goals.
    decltype(BotLibExportTable::BotGoal_ClearState) BotGoalStateReset;
    decltype(BotLibExportTable::BotGoal_DropAvoidGoal) BotAvoidGoalDrop;
    decltype(BotLibExportTable::BotGoal_ClearAvoidGoals) BotAvoidGoalsReset;
    decltype(BotLibExportTable::BotGoal_Push) BotGoalPush;
    decltype(BotLibExportTable::BotGoal_Pop) BotGoalPop;
    decltype(BotLibExportTable::BotGoal_EmptyStack) BotGoalStackClear;
    decltype(BotLibExportTable::BotGoal_PrintAvoidGoals) BotAvoidGoalsDump;
    decltype(BotLibExportTable::BotGoal_PrintStack) BotGoalStackDump;
    decltype(BotLibExportTable::BotGoal_ItemName) BotGoalLabel;
    decltype(BotLibExportTable::BotGoal_Top) BotGoalTop;
    decltype(BotLibExportTable::BotGoal_Second) BotGoalSecond;
    decltype(BotLibExportTable::BotGoal_ChooseLongTermItem) BotPickLongTermItem;
    decltype(BotLibExportTable::BotGoal_ChooseNearbyItem) BotPickNearbyItem;
    decltype(BotLibExportTable::BotGoal_Touching) BotGoalReached;
    decltype(BotLibExportTable::BotGoal_ItemVisibleButGone) BotGoalSeenButHidden;
    decltype(BotLibExportTable::BotGoal_CampSpot) BotNextCampGoal;
    decltype(BotLibExportTable::BotGoal_Location) BotGoalForLocation;
    decltype(BotLibExportTable::BotGoal_LevelItem) BotGoalForItemName;
    decltype(BotLibExportTable::BotGoal_AvoidTimeLeft) BotAvoidGoalTimeLeft;
    decltype(BotLibExportTable::BotGoal_SetAvoidTime) BotAvoidGoalTimeSet;
    decltype(BotLibExportTable::BotGoal_InitLevelItems) BotItemsInit;
    decltype(BotLibExportTable::BotGoal_UpdateEntityItems) BotItemsRefresh;
    decltype(BotLibExportTable::BotGoal_LoadItemWeights) BotItemWeightsLoad;
    decltype(BotLibExportTable::BotGoal_FreeItemWeights) BotItemWeightsFree;
    decltype(BotLibExportTable::BotGoal_InterbreedWeights) BotGoalWeightsBreed;
    decltype(BotLibExportTable::IdleGoalCall) BotGoalWeightsSave;
    decltype(BotLibExportTable::BotGoal_MutateWeights) BotGoalWeightsMutate;
    decltype(BotLibExportTable::BotGoal_NewState) BotGoalStateNew;
    decltype(BotLibExportTable::BotGoal_ReleaseState) BotGoalStateFree;

    // Its movement and weapons.
    decltype(BotLibExportTable::BotMove_ClearState) BotMoveStateReset;
    decltype(BotLibExportTable::BotMove_TowardGoal) BotMoveTowardGoal;
    decltype(BotLibExportTable::BotMove_InDirection) BotMoveDirection;
    decltype(BotLibExportTable::BotMove_ClearAvoidReach) BotAvoidReachReset;
    decltype(BotLibExportTable::BotMove_ClearLastAvoidReach) BotAvoidReachResetLast;
    decltype(BotLibExportTable::BotMove_AreaUnderOrigin) BotAreaUnderOrigin;
    decltype(BotLibExportTable::BotMove_ViewTarget) BotMoveViewTarget;
    decltype(BotLibExportTable::BotMove_FirstGoalSighting) BotPredictVisiblePos;
    decltype(BotLibExportTable::BotMove_NewState) BotMoveStateNew;
    decltype(BotLibExportTable::BotMove_ReleaseState) BotMoveStateFree;
    decltype(BotLibExportTable::BotMove_SetupState) BotMoveStateInit;
    decltype(BotLibExportTable::BotMove_MarkAvoidSpot) BotAvoidSpotAdd;
    decltype(BotLibExportTable::BotWeapon_ChooseBest) BotPickFightWeapon;
    decltype(BotLibExportTable::BotWeapon_Info) BotWeaponDetails;
    decltype(BotLibExportTable::BotWeapon_ReadWeightFile) BotWeaponWeightsLoad;
    decltype(BotLibExportTable::BotWeapon_NewState) BotWeaponStateNew;
    decltype(BotLibExportTable::BotWeapon_ReleaseState) BotWeaponStateFree;
    decltype(BotLibExportTable::IdleWeaponCall) BotWeaponStateReset;
    // The last slot with a bot library type. Its assertion at 184 closes a long run of similar
    // lines, in which a dropped or doubled entry would be easy to overlook.
    decltype(BotLibExportTable::GeneticParentsAndChildSelection) BotGeneticSelect;
    // Covers slots 185 to 191, so that RageQuit falls on 192.
    UnassignedSlot unassigned185[7];

    // Online services.
    void (*RageQuit)(int client);
    // Covers slots 193 to 199, so that ClientAccountNumber falls on 200.
    UnassignedSlot unassigned193[7];
    /// 0 for a client without a verified account.
    uint64_t (*ClientAccountNumber)(int client);
    void (*AddClientStat)(int client, int statistic, int amount);
    // The identifier goes into the caller's buffer; kMaxMatchGuidChars gives the size to allocate
    // for it.
    void (*NewMatchGuid)(char* buffer, int size);
    void (*AwardAchievement)(int client, int achievement);
    int (*HasAchievement)(int client, int achievement);
    /// 1 when the map command would refuse the map for the game type of the factory: the named one, or the applied
    /// one for an empty name.
    int (*IsMapUnsupported)(const char* map, const char* factory);
    int (*IsKnownFactory)(const char* name);
    // Covers slots 207 to 906, since 207 + 700 = 907, the slot of GetValue. A new service placed
    // in this range must take its entries out of the array, leaving the rest on either side of it.
    UnassignedSlot unassigned207[700];

    // Extensions.
    /// Writes the decimal value of a named extension; 0 for an unknown name.
    int (*GetValue)(char* buffer, int size, const char* name);
    // An extension: the module asks GetValue for kStatsReportExtension before it uses this slot,
    // and an answer of 0 means that the name is unknown. A document may have up to
    // kMaxStatsDocumentBytes.
    GameStatsReport StatsReportJson;
    // The 64-bit account number travels as two halves, the low one first. An account of
    // 0x100000002 is passed as 2, then 1. Both halves have the same type, so the compiler does not
    // notice a swap.
    GameStatsEvent StatsEventJson;
    // Fills slots 910 to 971, which brings the table to 972 entries.
    UnassignedSlot unassigned910[62];
};
// The table holds nothing but function pointers, so its size divided by that of a pointer is the
// number of slots. With 8-byte pointers that makes 7776 bytes.
static_assert(sizeof(GameImportTable) == 972 * sizeof(void*));
// The size alone does not notice an entry added in one group and another dropped elsewhere,
// because the total stays 972. Pinning slots along the table does, and the first assertion that
// fails shows in which stretch the shift began.
static_assert(ZARN_SLOT(GameImportTable, RaiseError) == 10);
static_assert(ZARN_SLOT(GameImportTable, ShareGameRecords) == 22);
static_assert(ZARN_SLOT(GameImportTable, SweepBox) == 32);
static_assert(ZARN_SLOT(GameImportTable, NextEntityToken) == 46);
static_assert(ZARN_SLOT(GameImportTable, NavAreasInBox) == 61);
static_assert(ZARN_SLOT(GameImportTable, BotInputSayTeam) == 86);
static_assert(ZARN_SLOT(GameImportTable, BotCharacterLoad) == 110);
static_assert(ZARN_SLOT(GameImportTable, BotGoalStateReset) == 137);
static_assert(ZARN_SLOT(GameImportTable, BotMoveStateReset) == 166);
static_assert(ZARN_SLOT(GameImportTable, BotGeneticSelect) == 184);
static_assert(ZARN_SLOT(GameImportTable, RageQuit) == 192);
static_assert(ZARN_SLOT(GameImportTable, ClientAccountNumber) == 200);
static_assert(ZARN_SLOT(GameImportTable, IsMapUnsupported) == 205);
static_assert(ZARN_SLOT(GameImportTable, IsKnownFactory) == 206);
// GameExtensionSlot counts from this slot, so moving GetValue would move the result for every
// extension with it.
static_assert(ZARN_SLOT(GameImportTable, GetValue) == 907);

/// The slot that holds an extension, by the number that GetValue gives for it.
constexpr int GameExtensionSlot(int number) {
    // Extension numbers and slots run in step, so the distance from kGetValueCall is also the
    // distance from slot 907: a number one above it gives 908, StatsReportJson. In the same way
    // kGameCallStatsReport and kGameCallLastExtension lie 63 apart, as slots 908 and 971 do, and
    // 971 is the table's last. The result is not checked against the table's size, so the number
    // must belong to an extension.
    return number - kGetValueCall + static_cast<int>(ZARN_SLOT(GameImportTable, GetValue));
}

/// What the game does for the engine.
struct GameExportTable {
    // The slots do not follow GameEntry: Shutdown is slot 0 while kGameShutdown is 1, and Init is
    // slot 3 while kGameInit is 0. Code that starts from an entry number has to choose the field
    // by name, since using the number as an index would reach another function.
    void (*Shutdown)(int restart);
    void (*RunFrame)(int levelTime);
    // Has no counterpart in GameEntry, so those numbers cannot ask for it.
    void (*RegisterCvars)();
    // Three ints in the order that kGameInit gives. A swapped pair compiles, so check the order at
    // each call.
    void (*Init)(int levelTime, int randomSeed, int restart);
    /// 1 when the game knew the engine's current command.
    int (*ConsoleCommand)();
    void (*ClientUserinfoChanged)(int client);
    void (*ClientThink)(int client);
    void (*ClientDisconnect)(int client);
    /// Null to accept the client, else the reason to refuse it.
    const char* (*ClientConnect)(int client, int firstTime, int isBot);
    void (*ClientCommand)(int client);
    void (*ClientBegin)(int client);
    int (*BotFrame)(int time);

    // The queries, which a module may leave null.
    int (*QueryPlayerVisible)(int viewer, int player);
    // The viewer comes first, as in QueryPlayerVisible. Test the pointer for null before the call;
    // the table defines no default answer, so the caller has to bring its own.
    int (*QueryHideFromViewer)(int viewer, int entity);
    int (*QueryObjective)(int entity);
    int (*QueryVoiceBlocked)(int speaker, int listener);
    int (*QueryIsAdmin)(int client);
    int (*QueryEnemies)(int a, int b);
    int (*QueryScore)(int client);
};
// Twelve entries from Shutdown to BotFrame and seven queries make 19.
static_assert(sizeof(GameExportTable) == 19 * sizeof(void*));
// Keeps the queries together behind the twelve other entries. An entry inserted before them would
// shift them all.
static_assert(ZARN_SLOT(GameExportTable, QueryPlayerVisible) == 12);
