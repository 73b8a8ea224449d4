#pragma once

#include <string_view>

#include "engine/services/zmq/settings.h"
#include "engine/services/zmq/socket.h"

/// The bound socket of one service, under the rules that both share: off loopback it needs a password and the
/// administrator's consent, and with a password every tool must log in.
class ZmqListener {
public:
    struct Service {
        const char* label;     ///< Its name in messages.
        const char* activity;  ///< What it is said to be doing once it is bound.
        std::string_view domain;
        int socketType;
        const ZmqServiceCvars& cvars;
    };

    explicit ZmqListener(const Service& service) : service_(service) {}

    /// True when the socket is open. After a failure, which is printed, it tries again only once it has been closed.
    bool Start(std::string_view host, int port);
    void Close();

    ZmqSocket& Socket() { return socket_; }

private:
    bool RefuseInsecureEndpoint(std::string_view host) const;
    bool RefuseConfiguration() const;
    bool OpenAndBind(const std::string& endpoint);
    bool Fail(const char* verb, const char* object);

    Service service_;
    ZmqSocket socket_;
    bool attempted_ = false;
};
