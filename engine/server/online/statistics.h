#pragma once

// Takes the game's statistics documents, checks them, and hands them to the publisher.

void SV_PublishMatchEvent(const char* name, const char* json);
/// Also publishes MATCH_SUMMARY: the report together with the match's PLAYER_STATS events.
void SV_PublishMatchReport(const char* json);
void SV_ForgetMatchStatistics();

/// Writes a new identifier for a match.
void SV_GenerateGuidText(char* buffer, int size);
