#pragma once

#include <string>

void Cvar_AddCommands();

/// Shows or sets the cvar that the current command names. False when there is no such cvar.
bool Cvar_RunAsCommand();

/// The commands that restore the archived cvars.
std::string Cvar_ArchiveAsScript();
