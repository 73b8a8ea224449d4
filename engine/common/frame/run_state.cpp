/*
 * Keeps three process-wide values behind plain getters and setters. Start-up completion and the
 * quit request are never taken back once set, and the mode is windowed until set.
 */
#include "engine/common/frame/run_state.h"

namespace {

HeadlessMode headlessMode = HeadlessMode::kWindowed;
bool fullyInitialized;
bool quitRequested;

}  // namespace

bool Com_IsHeadless() { return headlessMode != HeadlessMode::kWindowed; }

bool Com_IsHeadlessServer() { return headlessMode == HeadlessMode::kServer; }

void Com_SetHeadlessMode(HeadlessMode mode) { headlessMode = mode; }

bool Com_FullyInitialized() { return fullyInitialized; }

void Com_MarkFullyInitialized() { fullyInitialized = true; }

void Com_RequestQuit() { quitRequested = true; }

bool Com_QuitIsRequested() { return quitRequested; }
