#pragma once

#include <cstdint>

#include "abi/net/address.h"
#include "abi/net/protocol.h"
#include "engine/client/demo/demo_state.h"
#include "engine/client/download/download_state.h"
#include "engine/common/net/channel.h"

/// The client's commands, each sent again until the server acknowledges it.
struct ReliableCommandRing {
    char (&Text(int32_t number))[kMaxReliableCommandChars] { return texts[number & (kReliableCommandSlots - 1)]; }

    int32_t sequence;     ///< The newest that was queued.
    int32_t acknowledge;  ///< The newest that the server has.
    char texts[kReliableCommandSlots][kMaxReliableCommandChars];
};

struct ServerCommand {
    char text[kMaxReliableCommandChars];
    int32_t key;      ///< MSG_TextKey of the text as it arrived; it keys the user commands.
    int32_t number;   ///< The command's own number: a slot that never held one keeps 0.
    bool suppressed;  ///< The client game skips it.
};

/// The server's commands, kept until the client game has fetched them.
struct ServerCommandRing {
    ServerCommand& At(int32_t number) { return slots[number & (kReliableCommandSlots - 1)]; }

    int32_t sequence;  ///< The newest that arrived.
    int32_t lastExecuted;
    ServerCommand slots[kReliableCommandSlots];
};

/// What the last server message held.
struct MessageContents {
    bool gameState;
    bool snapshot;
    bool newCommand;
};

/// One connection, or one demo being played. Leaving the server clears it.
struct ClientConnection {
    net_address_t serverAddress;
    int connectTime;  ///< When the last request left, in ms of real time like the next two.
    int lastPacketSentTime;
    int lastPacketReceivedTime;
    int connectPacketCount;
    char serverMessage[1024];  ///< The last connectionless "print".

    int32_t challenge;
    bool retailChallenge;  ///< It was asked for in the retail form, which echoes nothing.
    int protocol;          ///< 0 until the challenge is answered.
    bool legacyProtocol;

    int clientNum;
    int32_t checksumFeed;
    bool pureServer;

    int32_t serverMessageSequence;
    MessageContents lastMessage;
    ReliableCommandRing reliable;
    ServerCommandRing serverCommands;

    DownloadState download;
    DemoState demo;
    net_channel_t channel;
};

extern ClientConnection clConnection;

/// Clears the connection.
void CL_ClearConnection();
