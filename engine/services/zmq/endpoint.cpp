/*
 * Turns a host and a port into the text that libzmq binds to, and gives nothing for input that
 * cannot be one. The loopback test stands apart and compares the host as it was typed.
 */
#include "engine/services/zmq/endpoint.h"

#include <algorithm>
#include <cstdint>

#include "base/text/text.h"

namespace {

constexpr size_t kMaxHostLength = 127;
constexpr std::string_view kHostPunctuation = ".:-_*%";
constexpr std::string_view kLoopbackHosts[] = {"127.0.0.1", "localhost", "::1", "[::1]"};

bool IsHostCharacter(char c) {
    return B_IsLetter(c) || B_IsDigit(c) || kHostPunctuation.find(c) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> ZMQ_NormalizeHost(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength) return std::nullopt;
    // Brackets come off here and go back on below, so "::1" and "[::1]" both become "[::1]", while
    // "[localhost]" and "localhost:80" are refused.
    const bool bracketed = host.starts_with('[') && host.ends_with(']');
    const std::string bare(bracketed ? host.substr(1, host.size() - 2) : host);
    if (!std::ranges::all_of(bare, IsHostCharacter)) return std::nullopt;

    // One colon would bring a port with it; an IPv6 address has at least two.
    const auto colons = std::ranges::count(bare, ':');
    if (colons > 1) return "[" + bare + "]";
    if (colons > 0 || bracketed) return std::nullopt;
    // libzmq looks up no names for a socket that it binds.
    return bare == "localhost" ? "127.0.0.1" : bare;
}

std::optional<std::string> ZMQ_BuildTcpEndpoint(std::string_view host, int port) {
    const std::optional<std::string> normalized = ZMQ_NormalizeHost(host);
    if (!normalized || port < 1 || port > UINT16_MAX) return std::nullopt;
    return "tcp://" + *normalized + ":" + std::to_string(port);
}

bool ZMQ_IsLoopbackHost(std::string_view host) { return std::ranges::count(kLoopbackHosts, host) > 0; }
