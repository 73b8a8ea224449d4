#pragma once

/// Decides the running vote, and carries out one that has passed.
void G_CheckVote();
