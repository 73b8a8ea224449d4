#pragma once

/// Undoes Sys_RaiseTimerResolution.
void Sys_RestoreTimerResolution();
