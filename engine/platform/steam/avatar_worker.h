#pragma once

/// Waits for the fetch that is under way and drops everything else. The provider must not stop before this.
void SteamProvider_DestroyAvatarWorker();
