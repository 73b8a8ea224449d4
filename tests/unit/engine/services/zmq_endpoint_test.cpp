/*
 * Checks that only a host without port, scheme or other extras becomes a TCP endpoint; plain IPv6
 * gains brackets, bracketed IPv6 keeps its own, and 65535 is the last port.
 */
#include <gtest/gtest.h>

#include "engine/services/zmq/endpoint.h"

TEST(ZmqEndpoint, TakesOnlyAHostAndAPort) {
    EXPECT_EQ(ZMQ_BuildTcpEndpoint("*", 1), "tcp://*:1");
    EXPECT_EQ(ZMQ_BuildTcpEndpoint("fe80::1%eth0", 65535), "tcp://[fe80::1%eth0]:65535");
    EXPECT_EQ(ZMQ_BuildTcpEndpoint("[::1]", 5), "tcp://[::1]:5");
    EXPECT_FALSE(ZMQ_BuildTcpEndpoint("host", 65536));
    for (const char* host : {"", "10.0.0.1:5", "ipc://x", "a;b", "[host]", "[::1", "[[::1]]", "[", "[]"}) {
        EXPECT_FALSE(ZMQ_BuildTcpEndpoint(host, 5)) << host;
    }
}
