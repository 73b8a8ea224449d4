#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The host as an endpoint spells it, with brackets around an IPv6 address. Nothing for a text that is no host.
std::optional<std::string> ZMQ_NormalizeHost(std::string_view host);
/// "tcp://host:port".
std::optional<std::string> ZMQ_BuildTcpEndpoint(std::string_view host, int port);
/// Whether the text is one of the usual spellings of this machine.
bool ZMQ_IsLoopbackHost(std::string_view host);
