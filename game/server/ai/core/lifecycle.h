#pragma once

// Between the frame and the set-up of bots.

/// Releases every bot in use, with or without writing its session.
void BotReleaseAllBots(bool saveSession);
/// Sets up the bots that connected while the map's navigation data was still being built. A bot that fails is
/// dropped.
void BotSetUpWaitingBots();
/// The map whose navigation data the library was asked to load.
const char* BotMapName();
