#pragma once

// A sync mounts the installed ones among the subscribed items. One is always scheduled: soon after a change or a
// failure, and otherwise as a periodic check.

/// Syncs at once, and starts the schedule.
void Workshop_StartSyncing();
/// Asks for a sync in the next frame. Only one that is allowed to restarts the filesystem when the set has changed.
void Workshop_RequestSync(bool restartAllowed);
void Workshop_RunDueSync(int now);
void Workshop_ClearSyncSchedule();
