#pragma once

// What the host's files share about the page's view. The rest is in host.h.

/// Forgets the page's injections, deliveries and request timing, so that a page shown again gets all afresh.
void CL_WebHost_ForgetDelivery();
