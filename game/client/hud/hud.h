#pragma once

#include <string_view>

#include "game/client/state/state.h"

// What the rest of the client game calls in the HUD.

/// A blinking picture or notice of the HUD turns with this bit of the client's clock.
constexpr int kBlinkBit = 0x200;

/// Forgets everything that the HUD keeps outside `cg`, the chat included. The first step of a level.
void CG_InitHud();

// The frame.
/// Renders the scene, and draws the HUD over it.
void CG_DrawScreen2D(StereoFrame stereo);
void CG_CheckViewChange();
void CG_LagometerFrame();
/// Null for a snapshot that was lost.
void CG_LagometerSnapshot(const SnapshotRecord* snapshot);
void CG_RecordSpeedSample(float horizontalSpeed);
/// Counts the item timers down by a frame's duration.
void CG_AdvanceHudTimers(int milliseconds);

// The loading screen.
void CG_DrawLoadingScreen();
/// Also draws the screen.
void CG_SetLoadingText(const char* text);
void CG_AdvanceLoadingStage();
void CG_ShowLoadingItem(int item);
void CG_RegisterPlayerIcon(int clientNum);

// Console commands.
/// True when the engine's current command was one of the client game's.
bool CG_DispatchConsoleCommand();
void CG_DeclareCommands();

// Server commands. Each of these two is true when the command was its own.
bool CG_IsCenterPrintCommand(std::string_view command);
bool CG_ParseStatsCommand(std::string_view command);
void CG_UpdateTeamInfoFromSnapshot(const SnapshotRecord& snapshot);

// The match.
/// Offered every configstring that changes: the clocks, the warm-up and the scores take theirs.
void CG_HudConfigstringChanged(int index);
/// Reads the warm-up state and the scores from the configstrings, once the first snapshot has come.
void CG_ReadHudConfigstrings();
void CG_InitMatchTimers();
/// Forgets what belongs to one match: the duel's pair, the item timers.
void CG_ResetHudMatchRecords();
/// After a map restart.
void CG_AnnounceMatchStart();
/// The state of the round as the round configstring gives it: above 0 while a round of Attack and Defend is under way.
int CG_RoundState();
/// Whose turn it is to attack in Attack and Defend: 0 while red attacks.
int CG_RoundTurn();
/// Beeps, medals and the announcer's news for a change of the player's state.
void CG_AnnounceScoreChanges(const playerState& player, const playerState& previous);
/// Opens the voice menu for another player's voice chat; the frame closes it again.
void CG_OpenVoiceMenu();

// Messages.
/// `extraTime` is in ms.
void CG_PushChatLine(const char* text, bool team, int extraTime);
void CG_ClearChatHistory();
void CG_ShowCenterText(const char* text, int y, int characterWidth);
/// A centred text at a scale of its own, which replaces the one above.
void CG_ShowAnnouncement(const char* text, int y, float scale);
/// A client to complain about, or the negative code of an answer.
void CG_SetComplaint(int value);
void CG_ClearComplaint();

// The choice of weapon.
void CG_ApplyWeaponPreferences();
void CG_ApplyWeaponConfig();
void CG_OutOfAmmoChange();
void CG_AutoSwitchWeapon(int weapon);

// Media.
void CG_RegisterFeedbackSounds();
/// One of the eight beeps of kills and checkpoints, by its number from 1; 0 for any other number.
SoundHandle CG_BeepSound(int number);
void CG_RegisterFlagStatusIcons();
/// By FlagSlot and FlagState; 0 when either is out of range.
ShaderHandle CG_FlagStatusIcon(int flag, int status);
/// Sets the client's `modelScale`.
void CG_ComputeModelScale(ClientInfo& client, const char* modelName);
void CG_UpdateModelScales();
