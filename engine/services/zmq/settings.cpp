#include "engine/services/zmq/settings.h"

ZmqCvars zmqCvars;

namespace {

constexpr CvarFlags kPassword = kCvarPrivate | kCvarNotArchived;
constexpr CvarRange kPortRange = IntegerRange("1", "65535");

constexpr CvarSpec kCvars[] = {
    {&zmqCvars.rcon.enable, "zmq_rcon_enable", "0", kCvarWriteProtected,
     "Enable the optional Brask Live-compatible ZMQ RCON bridge. Default off; requires external libzmq.",
     kBooleanRange},
    {&zmqCvars.stats.enable, "zmq_stats_enable", "0", kCvarWriteProtected,
     "Enable the optional Brask Live-compatible ZMQ stats publisher. Default off; requires external libzmq.",
     kBooleanRange},
    {&zmqCvars.library, "zmq_library", "", kCvarWriteProtected | kCvarPrivate,
     "Absolute path to an administrator-provided libzmq runtime. Required on Windows to avoid unsafe DLL search "
     "paths."},
    {&zmqCvars.rcon.ip, "zmq_rcon_ip", "0.0.0.0", kCvarWriteProtected},
    {&zmqCvars.rcon.port, "zmq_rcon_port", "28960", kCvarWriteProtected, nullptr, kPortRange},
    {&zmqCvars.stats.ip, "zmq_stats_ip", "", kCvarWriteProtected},
    {&zmqCvars.stats.port, "zmq_stats_port", "", kCvarWriteProtected},
    {&zmqCvars.rcon.password, "zmq_rcon_password", "", kPassword,
     "Transient ZMQ RCON PLAIN password. Required for any explicitly allowed non-loopback bind."},
    {&zmqCvars.stats.password, "zmq_stats_password", "", kPassword,
     "Transient ZMQ stats PLAIN password. Required for any explicitly allowed non-loopback bind."},
    {&zmqCvars.allowInsecureRemote, "zmq_allow_insecure_remote", "0", kCvarWriteProtected,
     "Allow password-authenticated ZMQ PLAIN sockets outside loopback despite the unencrypted transport. Default off; "
     "use only behind a trusted tunnel or network.",
     kBooleanRange},
    {&zmqCvars.status, "zmq_status", "disabled", kCvarReadOnly},
    {&zmqCvars.rcon.endpoint, "zmq_rcon_endpoint", "", kCvarReadOnly},
    {&zmqCvars.stats.endpoint, "zmq_stats_endpoint", "", kCvarReadOnly},
    {&zmqCvars.journal, "sv_statsJournal", "", kCvarWriteProtected,
     "Append every stats publication (match report, player and round events) to this *.jsonl file in the home game "
     "directory, one JSON envelope per line. Works without libzmq. Default off."},
    {nullptr, "zmq_stats_payload_policy", "validated-provider-json", kCvarReadOnly,
     "Retail Json::Value payloads are accepted only through the bounded provider serializer ABI, then strictly "
     "validated before publication."},
};

}  // namespace

void ZMQ_RegisterSettings() {
    Cvar_RegisterAll(kCvars);
    // An empty port follows the game's, and a range would turn it into a number.
    if (*zmqCvars.stats.port->text)
        Cvar_SetRange(zmqCvars.stats.port, kPortRange.minimum, kPortRange.maximum, kPortRange.validation);
}

void ZMQ_Wipe(std::string& text) {
    for (volatile char& byte : text) byte = 0;
    text.clear();
}
