#pragma once
// Settings for tests of the request layer: short time-outs, restored afterwards, and a local
// server with the common pages.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/net/http.h"
#include "tests/servers/common_pages.h"
#include "tests/servers/test_server.h"

class ScopedHttpSettings {
public:
    explicit ScopedHttpSettings(HttpSettings settings) : saved_(http_settings()) {
        http_configure(settings);
    }
    ~ScopedHttpSettings() { http_configure(saved_); }

    static HttpSettings quick() {
        HttpSettings settings;
        settings.connect_timeout_ms = 3000;
        settings.receive_timeout_ms = 3000;
        settings.total_timeout_ms = 5000;
        return settings;
    }

private:
    HttpSettings saved_;
};

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        add_common_pages(server_);
        server_.start();
    }

    ScopedHttpSettings settings_{ScopedHttpSettings::quick()};
    TestServer server_;
};

// A port on 127.0.0.1 where nothing listens (bound once by us, then released).
inline int closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}
