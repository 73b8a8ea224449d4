#pragma once

#include <cstdint>

// Keeps the filesystem in step with the user's Workshop subscriptions, and runs single downloads.

void Workshop_StartLifecycle();
/// Once a frame, after SteamProvider_RunCallbacks. It may restart the filesystem.
void Workshop_Frame();
/// After SteamProvider_SwitchMode: drops the work in progress and looks at the subscriptions again.
void Workshop_ResetForModeChange();
/// Before SteamProvider_Shutdown.
void Workshop_StopLifecycle();

/// The console commands, once their item number is parsed. False when the request was not made.
bool Workshop_DownloadUgc_f(uint64_t item);
bool Workshop_SubscribeUgc_f(uint64_t item);
bool Workshop_UnsubscribeUgc_f(uint64_t item);

/// The downloads that a connection needs are about to use the download cvars: gives up a download that was asked for.
void Workshop_TakeOverExplicitDownload();
