#pragma once

/// Starts everything, in order. The command line has been through Com_PreScanStartupArgs. A failure is fatal.
void Com_Startup(char* commandLine);
/// Runs frames until the program quits.
[[noreturn]] void Com_RunMainLoop();

/// Shuts everything down and ends the process. The current command's arguments, if any, are the reason.
[[noreturn]] void Com_QuitCommand();
/// Stops the services and closes the log and the journal.
void Com_Teardown();
