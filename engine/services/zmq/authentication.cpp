/*
 * Keeps copies of the rcon and stats passwords and answers libzmq's questions about logins with
 * them, over a reply socket inside the process. The passwords are stored first, then the handler
 * is started if one of them is set, and the waiting requests must then be served regularly, since
 * a login gets no further until it is answered. Logins are judged by the stored copies, so a
 * changed cvar has no effect until the passwords are stored again.
 */
#include "engine/services/zmq/authentication.h"

#include <algorithm>
#include <array>

#include "base/scope_exit.h"
#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/services/zmq/runtime.h"
#include "engine/services/zmq/settings.h"
#include "engine/services/zmq/socket.h"

namespace {

// ZAP fixes this address: libzmq looks for the handler here and nowhere else.
constexpr const char* kZapEndpoint = "inproc://zeromq.zap.01";
constexpr std::string_view kZapVersion = "1.0";
constexpr int kMaxRequestsPerFrame = 16;
constexpr int kNeverStored = -1;

struct Credential {
    std::string_view domain;
    // Held by reference, so that the cvar pointers are read at each use and not when this static
    // array is built.
    const ZmqServiceCvars& cvars;
    std::string password;
    int modificationCount = kNeverStored;  ///< Of the cvar, when its text was taken.
};

Credential credentials[] = {{kZmqRconDomain, zmqCvars.rcon}, {kZmqStatsDomain, zmqCvars.stats}};
ZmqSocket handler;

/// The frames of a request, in order.
enum ZapField { kVersion, kRequestId, kDomain, kAddress, kIdentity, kMechanism, kUserName, kPassword, kZapFieldCount };
using ZapRequest = std::array<std::string, kZapFieldCount>;

// An unknown domain and a domain without a password give the same empty text.
std::string_view PasswordOf(std::string_view domain) {
    const Credential* found = std::ranges::find(credentials, domain, &Credential::domain);
    return found == std::end(credentials) ? std::string_view() : found->password;
}

/// False unless the message has exactly the frames of a request.
bool ReceiveRequest(ZapRequest& request) {
    // Only a message that ends with the eighth frame passes. One of six frames ends at the
    // mechanism, which is not the last field, and one of nine still has more after the password,
    // so the loop runs out.
    for (std::string& field : request) {
        if (!handler.ReceiveFrame(field, ZmqSocket::kMaxFrameBytes)) return false;
        if (!handler.MoreFrames()) return &field == &request.back();
    }
    return false;
}

bool IsValidLogin(const ZapRequest& request) {
    // The test for an empty password is essential: without it, a login with an empty password
    // would match a domain that has none set.
    const std::string_view password = PasswordOf(request[kDomain]);
    return request[kVersion] == kZapVersion && request[kMechanism] == "PLAIN" && !password.empty() &&
           request[kUserName] == request[kDomain] && B_SameSecret(request[kPassword], password);
}

void ZMQ_SendZapReply(const ZapRequest& request, bool accepted) {
    // A request that broke off before its version still needs a version in the reply, so ours
    // stands in.
    const std::string_view version = request[kVersion].empty() ? kZapVersion : request[kVersion];
    constexpr std::string_view kNoUser = "", kNoMetadata = "";
    if (accepted) {
        handler.Send({version, request[kRequestId], "200", "OK", request[kUserName], kNoMetadata});
    } else {
        handler.Send({version, request[kRequestId], "400", "No access", kNoUser, kNoMetadata});
    }
}

}  // namespace

bool ZMQ_PasswordsChanged() {
    return std::ranges::any_of(credentials, [](const Credential& credential) {
        return credential.modificationCount != credential.cvars.password->modificationCount;
    });
}

void ZMQ_StorePasswords() {
    // The old texts are wiped before the new ones are assigned, as an assignment may free a buffer
    // that still holds a password.
    ZMQ_ForgetPasswords();
    for (Credential& credential : credentials) {
        credential.password = credential.cvars.password->text;
        credential.modificationCount = credential.cvars.password->modificationCount;
    }
}

void ZMQ_ForgetPasswords() {
    for (Credential& credential : credentials) {
        ZMQ_Wipe(credential.password);
        credential.modificationCount = kNeverStored;
    }
}

bool ZMQ_HasPassword(std::string_view domain) { return !PasswordOf(domain).empty(); }

bool ZMQ_StartZapHandler() {
    // With no password set there is nothing to ask, so the answer is true without a socket. An
    // open handler is not bound a second time.
    const bool needed = ZMQ_HasPassword(kZmqRconDomain) || ZMQ_HasPassword(kZmqStatsDomain);
    if (!needed || handler.IsOpen() || (handler.Open(ZMQ_REP) && handler.Bind(kZapEndpoint))) return true;
    Com_ConsolePrintf("ZMQ: could not start authentication endpoint: %s\n", ZMQ_LastErrorText());
    handler.Close();
    return false;
}

void ZMQ_StopZapHandler() { handler.Close(); }

bool ZMQ_ServeZapRequests() {
    for (int served = 0; served < kMaxRequestsPerFrame && handler.HasMessage(); ++served) {
        ZapRequest request;
        // Runs on each way out of the loop body, the early return included.
        const ScopeExit wipe([&] { ZMQ_Wipe(request[kPassword]); });
        const bool whole = ReceiveRequest(request);
        // A reply socket may send only after it has received the whole message, so surplus frames
        // are read off first. A malformed request is answered too, with a refusal, because the
        // socket can take no further request before it has replied.
        if (!handler.DrainFrames()) return false;
        ZMQ_SendZapReply(request, whole && IsValidLogin(request));
    }
    return true;
}
