#pragma once

#include "engine/common/net/message.h"

struct ServerClient;

/// A message to one client. It begins with the acknowledgement of the client's commands.
class OutgoingMessage {
public:
    explicit OutgoingMessage(ServerClient& client);
    OutgoingMessage(const OutgoingMessage&) = delete;
    OutgoingMessage& operator=(const OutgoingMessage&) = delete;

    /// Adds the reliable commands that have been sent and are not yet acknowledged.
    void RepeatCommands();

    /// Sends it once, and counts it against a rate in bytes a second (0 for none). False when it was too large.
    bool Send(int rate);
    /// Sends it as the client's HeldMessage. False when it was too large.
    bool SendHeld();

    msg_t msg;

private:
    bool Finish();

    ServerClient& client_;
    uint8_t buffer_[kMaxMessageBytes];
};

/// The client has been heard from, and has this message: frees the held one, or sends it again.
void SV_UpdateHeldMessage(ServerClient& client, int32_t acknowledged);

/// The client's rate within the server's limits; 0 for none.
int SV_EffectiveRate(const ServerClient& client);
/// How long the client's rate is still used up, in microseconds; not positive when it may be sent something.
int64_t SV_RateWait(const ServerClient& client);
