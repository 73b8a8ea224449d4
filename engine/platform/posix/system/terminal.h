#pragma once

/// Starts reading commands from standard input, and makes SIGINT and SIGTERM quit in order.
void Sys_OpenTerminal();
