#pragma once

/// Tells a spectator when each of the major items returns.
void G_SendAllItemTimers(int clientNum);
