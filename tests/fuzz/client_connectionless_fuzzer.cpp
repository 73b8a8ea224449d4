#include "engine/client/browser/server_cache.h"
#include "engine/client/net/handshake.h"
#include "tests/support/client/test_client.h"

// The input is a connectionless packet from a host that the client is waiting for in every way.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestClient& client = ReusedTestClient();
    client.Run(
        "set sv_master1 10.0.0.1:27960; globalservers 1 91; ping 10.0.0.1; serverstatus 10.0.0.1; connect 10.0.0.1");
    CL_CheckForResend();
    for (int copies = 0; copies < 2; ++copies) client.DeliverConnectionless(Address("10.0.0.1"), AsText({data, size}));
    CL_ParseServerCache({data, size});
    return 0;
}
