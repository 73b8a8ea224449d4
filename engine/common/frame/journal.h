#pragma once

#include <string>

#include "engine/common/frame/events.h"

// With "journal" 1 every event, clock reading and script that the engine takes in is recorded, and with 2 the
// recording takes their place, so that a run can be repeated. Packets from the network are not part of it.

/// The values of "journal".
enum JournalMode { kJournalOff = 0, kJournalRecord = 1, kJournalReplay = 2 };

void Journal_Open();
void Journal_Close();
JournalMode Journal_Mode();

/// Each of these takes the live value and returns the one to use.
SystemEvent Journal_Event(SystemEvent live);
int Journal_Time(int live);
/// `found` tells whether the script exists.
void Journal_Script(bool& found, std::string& text);
