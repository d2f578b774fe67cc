/*
 * Hashes a file through OpenSSL in blocks of 1 MiB, so that memory use does not grow with the
 * file, and gives an empty string on any failure.
 */
#include "updater/sha256.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <vector>

namespace updater {

namespace {
struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
} // namespace

std::string sha256_of_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
    if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    std::vector<char> buffer(1 << 20);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read may be short and end the loop, so its bytes are counted and hashed first:
        // 1,500,000 bytes come as 1,048,576 and 451,424.
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got > 0 && EVP_DigestUpdate(context.get(), buffer.data(), got) != 1)
            return {};
    }
    // Reaching the end sets failbit too; only badbit tells a read error, which would otherwise
    // yield the digest of a part.
    if (in.bad())
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

} // namespace updater
