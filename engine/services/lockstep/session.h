#pragma once

/// The game frames that the session has completed, which is also the number of the current one.
int Lockstep_SessionFrame();
