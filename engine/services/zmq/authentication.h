#pragma once

#include <string_view>

// The passwords in force, and the handler through which libzmq asks us about each login (ZAP).

/// A tool logs in with the domain as its user name.
constexpr std::string_view kZmqRconDomain = "rcon";
constexpr std::string_view kZmqStatsDomain = "stats";

/// Whether a password cvar has changed since its text was taken.
bool ZMQ_PasswordsChanged();
void ZMQ_StorePasswords();
void ZMQ_ForgetPasswords();
bool ZMQ_HasPassword(std::string_view domain);

/// Makes sure that the handler runs if any password is set. The context must exist.
bool ZMQ_StartZapHandler();
void ZMQ_StopZapHandler();
/// Answers the logins that wait. False when a request was so malformed that the sockets must be reset.
bool ZMQ_ServeZapRequests();
