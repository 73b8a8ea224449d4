#pragma once

void Snd_AddCommands();
void Snd_RemoveCommands();
/// The command "s_info".
void Snd_PrintInfo();
