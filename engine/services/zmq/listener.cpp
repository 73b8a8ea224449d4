/*
 * Opens and binds the TCP socket of one service. Starting checks the host, builds the endpoint,
 * ensures the context and the login handler, and binds last; the endpoint cvar and the "active"
 * status are written only after that. The passwords must be stored beforehand, because the host
 * check, the handler and the socket options all depend on whether one is set.
 */
#include "engine/services/zmq/listener.h"

#include "base/text/format.h"
#include "engine/common/print.h"
#include "engine/services/zmq/authentication.h"
#include "engine/services/zmq/endpoint.h"
#include "engine/services/zmq/runtime.h"

bool ZmqListener::Start(std::string_view host, int port) {
    // A service that is switched off does not use up its attempt, so it can start at the first
    // call after it is switched on.
    if (!service_.cvars.enable->integer || attempted_) return socket_.IsOpen();
    attempted_ = true;

    if (RefuseInsecureEndpoint(host)) return RefuseConfiguration();
    const std::optional<std::string> endpoint = ZMQ_BuildTcpEndpoint(host, port);
    if (!endpoint) return RefuseConfiguration();
    if (!ZMQ_EnsureContext()) return false;
    // The handler must be up before the socket is bound, since a tool may log in as soon as it is.
    if (!ZMQ_StartZapHandler()) return RefuseConfiguration();
    if (!OpenAndBind(*endpoint)) return false;

    Cvar_Store(service_.cvars.endpoint->name, endpoint->c_str());
    ZMQ_SetStatus("active");
    Com_ConsolePrintf("ZMQ %s %s on %s\n", service_.label, service_.activity, endpoint->c_str());
    return true;
}

void ZmqListener::Close() {
    socket_.Close();
    attempted_ = false;
    // The pointer is tested so that closing also works before the cvar exists.
    if (service_.cvars.endpoint) Cvar_Store(service_.cvars.endpoint->name, "");
}

bool ZmqListener::RefuseInsecureEndpoint(std::string_view host) const {
    if (ZMQ_IsLoopbackHost(host)) return false;
    if (!ZMQ_HasPassword(service_.domain)) {
        Com_ConsolePrintf("ZMQ: refusing non-loopback %s endpoint without a password\n", service_.label);
        return true;
    }
    if (!zmqCvars.allowInsecureRemote->integer) {
        Com_ConsolePrintf("ZMQ: refusing non-loopback %s endpoint because PLAIN authentication is not encrypted; set "
                          "zmq_allow_insecure_remote 1 only on a trusted network\n",
                          service_.label);
        return true;
    }
    Com_ConsolePrintf("WARNING: ZMQ %s is using unencrypted PLAIN authentication on a non-loopback endpoint\n",
                      service_.label);
    return false;
}

// Returns false so that Start can set the status and leave in one statement.
bool ZmqListener::RefuseConfiguration() const {
    ZMQ_SetStatus(B_FormatTemp("disabled: invalid or insecure %s configuration", service_.label));
    return false;
}

bool ZmqListener::OpenAndBind(const std::string& endpoint) {
    if (!socket_.Open(service_.socketType)) return Fail("create", "socket");

    // Options are set before the bind, since libzmq applies most of them only to later binds. With
    // no linger, unsent messages are dropped at closing and cannot hold up the end of the context.
    bool configured = socket_.SetOption(ZMQ_LINGER, 0);
    // A send to a tool that has gone then fails, which is how we learn of it.
    if (service_.socketType == ZMQ_ROUTER) configured = configured && socket_.SetOption(ZMQ_ROUTER_MANDATORY, 1);
    // A bracket occurs only around an IPv6 address, as the endpoint was built from a normalized
    // host.
    if (endpoint.find('[') != std::string::npos) configured = configured && socket_.SetOption(ZMQ_IPV6, 1);
    if (!configured) return Fail("configure required", "socket options");

    // The domain set here comes back in each login request and selects the password. If either
    // option fails the socket must not be bound, or it would be open without a login.
    if (ZMQ_HasPassword(service_.domain) &&
        !(socket_.SetOption(ZMQ_ZAP_DOMAIN, service_.domain) && socket_.SetOption(ZMQ_PLAIN_SERVER, 1))) {
        return Fail("enforce", "authentication");
    }
    const std::string place = "endpoint " + endpoint;
    return socket_.Bind(endpoint.c_str()) || Fail("bind", place.c_str());
}

bool ZmqListener::Fail(const char* verb, const char* object) {
    // The reason is fetched before the socket is closed, as closing may change the last error.
    const char* const reason = ZMQ_LastErrorText();
    socket_.Close();
    Com_ConsolePrintf("ZMQ: could not %s %s %s: %s\n", verb, service_.label, object, reason);
    return false;
}
