#pragma once

// A request to subscribe or unsubscribe is followed until the item's state shows it.

void Workshop_PollTrackedRequests(int now);
void Workshop_ClearTracking();
