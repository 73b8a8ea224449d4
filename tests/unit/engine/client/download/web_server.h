/*
 * Listens on the loopback and sends one canned HTTP/1.0 answer from a background thread, recording
 * the request as it arrives. The socket is already listening when the constructor returns, so a
 * client may use the URL at once. The recorded text is shared without a lock: it may be read only
 * after the thread is joined, which the accessor for it does first.
 */
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

/// Answers one HTTP request on the loopback.
class OneShotWebServer {
public:
    explicit OneShotWebServer(const std::string& body, const std::string& statusAndHeaders = "200 OK") {
        // The port stays zero, so the kernel picks a free one, and getsockname then writes it back
        // into address.
        sockaddr_in address = {.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof(address);
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        if (bind(listener_, generic, size) != 0 || listen(listener_, 1) != 0 ||
            getsockname(listener_, generic, &size) != 0)
            std::abort();
        setenv("no_proxy", "127.0.0.1", true);
        url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        thread_ = std::thread(
            &OneShotWebServer::Serve, this,
            "HTTP/1.0 " + statusAndHeaders + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    ~OneShotWebServer() {
        Request();
        close(listener_);
    }

    const std::string& Url() const { return url_; }
    /// Stops listening, and gives what was asked for.
    const std::string& Request() {
        // Wakes a thread still blocked in accept, so the join ends even when no client came.
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    void Serve(const std::string& response) {
        const int peer = accept(listener_, nullptr, nullptr);
        if (peer < 0) return;
        for (char c; !request_.ends_with("\r\n\r\n") && read(peer, &c, 1) == 1;) request_ += c;
        send(peer, response.data(), response.size(), MSG_NOSIGNAL);
        close(peer);
    }

    int listener_ = socket(AF_INET, SOCK_STREAM, 0);
    std::string url_;
    std::string request_;
    std::thread thread_;
};
