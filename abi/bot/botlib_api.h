/*
 * Lays out the table of function pointers through which the bot library is called. Characters,
 * chat, goals, movement, weapons and script sources are reached through integer handles, which the
 * caller passes back with each later call on them. Larger results go into records, arrays and
 * buffers that the caller provides. A call is found by its position, so the order of the members
 * is part of the interface, and the checks at the end hold the total and the start of several
 * groups in place.
 */
#pragma once

#include "abi/bot/area_queries.h"
#include "abi/bot/botlib_error.h"
#include "abi/bot/botlib_host.h"
#include "abi/bot/chat.h"
#include "abi/bot/entities.h"
#include "abi/bot/goals.h"
#include "abi/bot/movement.h"
#include "abi/bot/script_token.h"
#include "abi/bot/weapons.h"

constexpr int BOTLIB_API_VERSION = 2;

/// The entry points of the bot library; its own headers say what each does. Every parameter is one word of a system
/// call, in the call's order. A reference cannot be null, and a pointer to a single record or vector can. An inventory
/// holds kBotInventorySize integers.
struct BotLibExportTable {
    // The area world.
    void (*AAS_EntityInfo)(int entity, AreaEntityInfo& info);
    int (*AAS_DataReady)();
    void (*AAS_PresenceTypeBoundingBox)(int presenceType, Vec3& mins, Vec3& maxs);
    float (*AAS_ClockSeconds)();
    int (*AAS_PointAreaNum)(const Vec3& point);
    // Takes a pointer where the call above takes a reference, so a null point can arrive here.
    int (*AAS_PointAreaOrdinal)(const Vec3* point);
    // One limit serves both arrays: each that is passed needs room for maxAreas entries.
    int (*AAS_TraceAreas)(const Vec3& start, const Vec3& end, int* areas, Vec3* points, int maxAreas);
    int (*AAS_AreasInBox)(const Vec3& mins, const Vec3& maxs, int* areas, int maxAreas);
    int (*AAS_AreaInfo)(int area, AasAreaInfo* info);
    int (*AAS_ContentsAtPoint)(const Vec3& point);
    int (*AAS_BSPEntityAfter)(int entity);
    int (*AAS_BSPEntityValue)(int entity, const char* key, char* buffer, int size);
    // The value comes back by reference, which keeps it apart from the integer result. The float
    // and integer calls below have the same shape.
    int (*AAS_BSPEntityVector)(int entity, const char* key, Vec3& value);
    int (*AAS_BSPEntityFloat)(int entity, const char* key, float& value);
    int (*AAS_BSPEntityInt)(int entity, const char* key, int& value);
    int (*AAS_AreaReachability)(int area);
    // The answer is in hundredths of a second, so 250 is two and a half seconds. Test for 0 before
    // comparing two times, or a goal without a way looks like the nearest one.
    int (*AAS_GoalTravelTime)(int area, const Vec3* origin, int goalArea, int travelFlags);
    int (*AAS_EnableRoutingArea)(int area, int enable);
    // stopEvents combines AasRouteStop bits, and the three arguments after it supply what the bits
    // compare with. For example 4 | 8 = 12 asks for a stop at the contents in stopContents or at
    // stopArea.
    int (*AAS_WalkRoute)(AasRouteWalkResult& result, int area, const Vec3& origin, int goalArea, int travelFlags,
                         int maxSteps, int maxTime, int stopEvents, int stopContents, int stopTravelFlags,
                         int stopArea);
    // kinds combines AasDetourKind bits, so 6 considers cluster portals and marked areas. The
    // goals array needs room for maxGoals entries.
    int (*AAS_DetourGoals)(const Vec3& start, int startArea, const Vec3& goal, int goalArea, int travelFlags,
                           AasDetourGoal* goals, int maxGoals, int kinds);
    int (*AAS_InLiquid)(const Vec3& origin);
    // The longest parameter list of the table, 13 words, which whatever forwards the system calls
    // must be able to carry. stopEvents combines AasStopEvent bits. The prediction is also bounded
    // by maxFrames steps of frameTime seconds: 30 steps of 0.1 cover 3 seconds, and stopEvent is
    // then 0.
    int (*AAS_PredictMove)(AasClientMove& move, int skipEntity, const Vec3& origin, int presenceType, int onGround,
                           const Vec3& velocity, const Vec3& commandMove, int commandFrames, int maxFrames,
                           float frameTime, int stopEvents, int stopArea, int visualize);

    // Elementary actions.
    void (*BotAct_Command)(int client, const char* command);
    void (*BotAct_Say)(int client, const char* text);
    void (*BotAct_SayTeam)(int client, const char* text);
    void (*BotAct_SetActionBits)(int client, int bits);
    void (*BotAct_Gesture)(int client);
    void (*BotAct_Talk)(int client);
    void (*BotAct_Attack)(int client);
    void (*BotAct_Use)(int client);
    void (*BotAct_SetFlag0x8)(int client);
    void (*BotAct_SetFlag0x20)(int client);
    void (*BotAct_SetFlag0x100)(int client);
    void (*BotAct_Forward)(int client);
    void (*BotAct_Back)(int client);
    void (*BotAct_Left)(int client);
    void (*BotAct_Right)(int client);
    void (*BotAct_Crouch)(int client);
    void (*BotAct_SelectWeapon)(int client, int weapon);
    void (*BotAct_Jump)(int client);
    void (*BotAct_DelayedJump)(int client);
    // A float argument fills its word with its bit pattern, not with a converted integer: a speed
    // of 1 travels as 0x3F800000.
    void (*BotAct_Move)(int client, const Vec3& direction, float speed);
    void (*BotAct_View)(int client, const Vec3& angles);
    // It takes and returns nothing but holds slot 43. Without it BotAct_GetInput would move from
    // 44 to 43, and every later call with it.
    void (*IdleActionCall)();
    void (*BotAct_GetInput)(int client, float thinkTime, BotInput& input);
    void (*BotAct_ResetInput)(int client);

    // Characters.
    int (*BotChar_Load)(const char* fileName, float skill);
    void (*BotChar_Free)(int character);
    float (*BotChar_Float)(int character, int index);
    float (*BotChar_BoundedFloat)(int character, int index, float minimum, float maximum);
    int (*BotChar_Int)(int character, int index);
    int (*BotChar_BoundedInt)(int character, int index, int minimum, int maximum);
    // Returns nothing, so the caller is not told whether the text fitted into size.
    void (*BotChar_String)(int character, int index, char* buffer, int size);

    // Chat. Any of the eight variable texts may be null.
    int (*BotChat_NewState)();
    void (*BotChat_ReleaseState)(int chatState);
    void (*BotChat_QueueConsoleLine)(int chatState, int type, const char* text);
    void (*BotChat_RemoveConsoleLine)(int chatState, int lineHandle);
    // The text lies inside the record, so the caller needs no pointer into the library's queue.
    // The record's handle is what BotChat_RemoveConsoleLine takes, as removal is a call of its
    // own.
    int (*BotChat_NextConsoleLine)(int chatState, ConsoleLine& line);
    int (*BotChat_ConsoleLineCount)(int chatState);
    // The eight texts match kChatVariableCount. They are separate parameters because each one has
    // to be a single word.
    void (*BotChat_StartTypedChat)(int chatState, const char* type, int messageContext, const char* text0,
                                   const char* text1, const char* text2, const char* text3, const char* text4,
                                   const char* text5, const char* text6, const char* text7);
    int (*BotChat_TypeLineCount)(int chatState, const char* type);
    int (*BotChat_PickReply)(int chatState, const char* message, int messageContext, int variableContext,
                             const char* text0, const char* text1, const char* text2, const char* text3,
                             const char* text4, const char* text5, const char* text6, const char* text7);
    int (*BotChat_PendingLength)(int chatState);
    // sendType is a ChatSendType: 0 for all, 1 for the team, 2 for one client.
    void (*BotChat_Send)(int chatState, int toClient, int sendType);
    void (*BotChat_TakeMessage)(int chatState, char* buffer, int size);
    int (*BotChat_FindSubstring)(const char* text, const char* part, int caseSensitive);
    // The match carries its own text, and its variables are offsets into that text, not pointers.
    // The record can therefore be copied, and BotMatchVariable needs nothing but the record and a
    // variable's number.
    int (*BotChat_MatchTemplates)(const char* message, ChatMatch& match, int context);
    void (*BotMatchVariable)(const ChatMatch& match, int variable, char* buffer, int size);
    // No size is passed, so the edit in place must never lengthen the text. The synonym call below
    // does get a size.
    void (*BotChat_CollapseSpaces)(char* text);
    void (*BotChat_ApplySynonyms)(char* text, int size, int context);
    // Success is kBotLibOk, which is 0, so the result must not be tested as a yes or no. The same
    // holds for each call here that returns a BotLibError.
    BotLibError (*BotChat_LoadFile)(int chatState, const char* fileName, const char* chatName);
    void (*BotChat_SetGender)(int chatState, int gender);
    void (*BotChat_SetName)(int chatState, const char* name, int client);

    // Goals.
    void (*BotGoal_ClearState)(int goalState);
    void (*BotGoal_ClearAvoidGoals)(int goalState);
    void (*BotGoal_DropAvoidGoal)(int goalState, int number);
    void (*BotGoal_Push)(int goalState, const GoalRecord& goal);
    // Returns nothing: a caller that still needs the goal has to fetch it with BotGoal_Top first.
    void (*BotGoal_Pop)(int goalState);
    void (*BotGoal_EmptyStack)(int goalState);
    void (*BotGoal_PrintAvoidGoals)(int goalState);
    void (*BotGoal_PrintStack)(int goalState);
    void (*BotGoal_ItemName)(int number, char* buffer, int size);
    int (*BotGoal_Top)(int goalState, GoalRecord& goal);
    int (*BotGoal_Second)(int goalState, GoalRecord& goal);
    // The inventory is an array and not a single record, so the rule that a pointer may be null
    // does not cover it.
    int (*BotGoal_ChooseLongTermItem)(int goalState, const Vec3& origin, const int* inventory, int travelFlags);
    // longTermGoal is a pointer to a single record and may be null, unlike the goal references
    // around it.
    int (*BotGoal_ChooseNearbyItem)(int goalState, const Vec3& origin, const int* inventory, int travelFlags,
                                    const GoalRecord* longTermGoal, float maxTravelTime);
    int (*BotGoal_Touching)(const Vec3& origin, const GoalRecord& goal);
    int (*BotGoal_ItemVisibleButGone)(int viewer, const Vec3& eye, const Vec3& viewAngles, const GoalRecord& goal);
    int (*BotGoal_LevelItem)(int after, const char* name, GoalRecord& goal);
    int (*BotGoal_CampSpot)(int index, GoalRecord& goal);
    int (*BotGoal_Location)(const char* name, GoalRecord& goal);
    float (*BotGoal_AvoidTimeLeft)(int goalState, int number);
    void (*BotGoal_SetAvoidTime)(int goalState, int number, float seconds);
    void (*BotGoal_InitLevelItems)();
    void (*BotGoal_UpdateEntityItems)();
    BotLibError (*BotGoal_LoadItemWeights)(int goalState, const char* fileName);
    void (*BotGoal_FreeItemWeights)(int goalState);
    // All three are handles of goal states. Nothing is returned, so the child must be a state that
    // already exists.
    void (*BotGoal_InterbreedWeights)(int firstParent, int secondParent, int child);
    void (*IdleGoalCall)();
    void (*BotGoal_MutateWeights)(int goalState);
    // Takes the client that the state is for, while the movement and weapon states are created
    // without one.
    int (*BotGoal_NewState)(int client);
    void (*BotGoal_ReleaseState)(int goalState);

    // Movement.
    void (*BotMove_ClearState)(int moveState);
    // The outcome is found only in result, as the call itself returns nothing. The goal may be
    // null.
    void (*BotMove_TowardGoal)(BotMoveResult& result, int moveState, const GoalRecord* goal, int travelFlags);
    int (*BotMove_InDirection)(int moveState, const Vec3& direction, float speed, int moveType);
    void (*BotMove_ClearAvoidReach)(int moveState);
    void (*BotMove_ClearLastAvoidReach)(int moveState);
    int (*BotMove_AreaUnderOrigin)(const Vec3& origin, int entity);
    int (*BotMove_ViewTarget)(int moveState, const GoalRecord* goal, int travelFlags, float lookAhead, Vec3& target);
    int (*BotMove_FirstGoalSighting)(const Vec3& origin, int area, const GoalRecord* goal, int travelFlags,
                                     Vec3& target);
    int (*BotMove_NewState)();
    void (*BotMove_ReleaseState)(int moveState);
    void (*BotMove_SetupState)(int moveState, const BotMoveInit& init);
    void (*BotMove_MarkAvoidSpot)(int moveState, const Vec3& origin, float radius, int type);
    void (*BotMove_DebugShow)(int moveState);

    // Weapons and breeding.
    int (*BotWeapon_ChooseBest)(int weaponState, const int* inventory);
    void (*BotWeapon_Info)(int weaponState, int weapon, WeaponInfo& info);
    BotLibError (*BotWeapon_ReadWeightFile)(int weaponState, const char* fileName);
    int (*BotWeapon_NewState)();
    void (*BotWeapon_ReleaseState)(int weaponState);
    void (*IdleWeaponCall)();
    // rankings holds count entries, one for each candidate. The three chosen indices come back by
    // reference, apart from the integer result.
    int (*GeneticParentsAndChildSelection)(int count, const float* rankings, int& firstParent, int& secondParent,
                                           int& child);

    // The library as a whole.
    int (*BotLib_DebugProbe)(const Vec3& point, int show, int area);
    BotLibError (*BotLib_Start)();
    BotLibError (*BotLib_Stop)();
    // Values go in and out as text, so a number has to be formatted by the caller and parsed again
    // after BotLib_VariableText.
    BotLibError (*BotLib_SetVariable)(const char* name, const char* text);
    BotLibError (*BotLib_VariableText)(const char* name, char* buffer, int size);

    // The script precompiler, which works without BotLib_Start.
    int (*Script_AddGlobalDefine)(const char* text);
    int (*Script_OpenSource)(const char* fileName);
    // Takes the handle that Script_OpenSource returned, as do the two calls below.
    int (*Script_CloseSource)(int source);
    int (*Script_ReadToken)(int source, ScriptToken& token);
    /// The buffer holds kScriptFileNameSize characters.
    int (*Script_SourcePosition)(int source, char* fileName, int& line);

    // The frame.
    BotLibError (*BotStartFrame)(float time);
    // Of the error codes, 4 to 7 tell apart the ways in which a navigation file can fail: not
    // opened, not such a file, the wrong version or map, or an unreadable lump.
    BotLibError (*BotLoadMap)(const char* mapName);
    // The state is a pointer to a single record, so an update may come with null in place of a
    // state.
    BotLibError (*BotUpdateEntity)(int entity, const BotEntityState* state);
    /// Answers 0, whatever it is given.
    int (*DebugViewCall)(int flags, const char* text, const Vec3* origin, const Vec3* angles);
};
// Every member is a function pointer, so the size counts the calls exactly. Adding or removing one
// breaks this check.
static_assert(sizeof(BotLibExportTable) == 136 * sizeof(void*));
// These catch a call that was added to one group and removed from another, which leaves the total
// at 136. The area calls fill slots 0 to 21, for instance, so the actions begin at 22. Two calls
// swapped within a group pass unnoticed, so compare their order by hand.
static_assert(ZARN_SLOT(BotLibExportTable, BotAct_Command) == 22 && ZARN_SLOT(BotLibExportTable, BotChar_Load) == 46 &&
              ZARN_SLOT(BotLibExportTable, BotChat_NewState) == 53 &&
              ZARN_SLOT(BotLibExportTable, BotGoal_ClearState) == 73 &&
              ZARN_SLOT(BotLibExportTable, BotMove_ClearState) == 102 &&
              ZARN_SLOT(BotLibExportTable, BotWeapon_ChooseBest) == 115 &&
              ZARN_SLOT(BotLibExportTable, BotLib_Start) == 123 &&
              ZARN_SLOT(BotLibExportTable, Script_AddGlobalDefine) == 127);
