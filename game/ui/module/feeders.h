#pragma once

#include "abi/renderer/handles.h"

// The rows of list boxes.

/// The numbers by which menu files ask for them.
enum UiFeeder : int {
    kUiFeederCharacters = 0,
    kUiFeederSoloMaps = 1,
    kUiFeederServers = 2,
    kUiFeederNetMaps = 4,
    kUiFeederPlayers = 7,
    kUiFeederTeamMates = 8,
    kUiFeederMods = 9,
    kUiFeederDemos = 10,
    kUiFeederPlayerModels = 12,
    kUiFeederServerStatus = 13,
    kUiFeederFoundServers = 14,
    kUiFeederMovies = 15,
    kUiFeederVoteMaps = 19,
};

int UI_FeederRowCount(float feeder);
/// The text lasts until the next call. No row has a picture beside its text.
const char* UI_FeederRowText(float feeder, int row, int column, ShaderHandle& image);
ShaderHandle UI_FeederRowImage(float feeder, int row);
void UI_FeederSelectRow(float feeder, int row);
