#pragma once

#include <span>
#include <string_view>

#include "base/math/color.h"
#include "game/client/state/client_entity.h"

// The run against the clock. Outside Race all of this is inert.

void CG_ResetRace();
/// True when the command was one of the race's.
bool CG_RaceServerCommand(std::string_view command);
void CG_HandleRaceEvent(const ClientEntity& event);
void CG_ResetRaceState(bool clearTimes, bool requestRestart);
/// Follows a change of the level's start time.
void CG_ShiftRaceClock(int oldBase, int newBase);
/// The console command "kill".
void CG_RaceKillCommand();

/// False when the entity is no marker of the course, and so is still to be drawn.
bool CG_DrawRaceMarkerEntity(const ClientEntity& entity);
void CG_DrawRaceIcons();

/// The owner draws of the race.
enum RaceStatusItem { kRaceStatusLabel = 52, kRaceStatusTime = 53 };
void CG_DrawRaceStatus(int ownerDraw, float x, float y, float scale, int align);
/// As "-1:02.345".
void CG_FormatRaceTime(std::span<char> out, int64_t milliseconds);
