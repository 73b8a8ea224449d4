#pragma once

#include <string>

// An alias is a name that the user gives to a line of commands.

void Alias_AddCommands();
void Alias_RemoveAll();

/// Queues the alias that the current command names. False when there is no such alias.
bool Alias_RunAsCommand();
/// Offers every alias to the completion.
void Alias_OfferNames();
/// The commands that restore the aliases.
std::string Alias_AsScript();
