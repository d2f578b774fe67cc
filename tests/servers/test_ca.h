#pragma once
// A throw-away certificate authority for HTTPS tests, made at run time in a temporary folder
// (removed again by the destructor): a CA certificate, and a server certificate it signed for
// 127.0.0.1 and localhost with its private key. Nothing of it is kept in the repository.
#include <filesystem>

#include "tests/support/temp_folder.h"

class TestCa {
public:
    TestCa(); // throws std::runtime_error when OpenSSL cannot make the files

    std::filesystem::path ca_file() const { return folder_ / "ca.pem"; }
    std::filesystem::path server_cert_file() const { return folder_ / "server.pem"; }
    std::filesystem::path server_key_file() const { return folder_ / "server.key"; }

private:
    TempFolder folder_;
};
