#pragma once

#include <cstdint>

/// Makes a hardware fault cost the frame and not the process.
void Sys_InstallCrashHandler();

/// Gives the desktop its gamma back, and gets a full-screen window out of the message's way.
void Sys_PrepareDisplayForCrash();

/// The text for Com_RaiseCrashError. `modulePath` is empty when no module is known to hold the address.
const char* Sys_DescribeCrash(const char* codeName, const void* address, const char* modulePath,
                              const void* moduleBase);
