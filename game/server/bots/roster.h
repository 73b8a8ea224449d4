#pragma once

/// Puts a bot that has connected into the world, at once or after a delay in ms.
void G_BeginBot(int clientNum, int delay);
