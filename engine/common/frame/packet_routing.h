#pragma once

#include "base/bytes/byte_reader.h"
#include "engine/common/net/net.h"

/// What runs in the program when a packet arrives on the sockets.
struct PacketReceivers {
    bool serverRunning;
    bool clientExists;  ///< False in the dedicated program.
};

/// Which side takes a packet that arrived on the shared sockets. A running server takes them all, but for the
/// answers that only the client's server browser asks for: without those, a listen server's own player finds no
/// other server.
NetSide Com_PacketReceiver(ByteSpan packet, PacketReceivers receivers);
