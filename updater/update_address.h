#pragma once
// The download address of the new version, from section "update" of set.ini.
#include <filesystem>
#include <string>

#include "common/text/text.h"

struct UpdateAddress {
    Text name;        // file name of the main program that the update replaces
    Text path;        // the full download address as written in set.ini
    Text host;        // host (and port, when the address names one)
    Text object_path; // path on the server, without the leading "/"
    bool https = false;

    bool complete() const { return !host.empty() && !object_path.empty(); }
    // The address that is requested: https stays https (port 443), anything else is http.
    std::string url() const;
};

// Splits `path` into host and object path: the host is the text between the first "https://"
// (any case) or else "http://" and the next "/"; the object path follows the last host + "/".
UpdateAddress split_download_address(const Text& path);

// Reads `name` and then `path` from section "update" of program_dir/set.ini and splits the path.
UpdateAddress read_update_address(const std::filesystem::path& program_dir);

// The expected SHA-256 of the archive (section "update", key `sha256`): 64 hex digits in lower
// case, or empty when the key is missing or malformed.
std::string read_expected_sha256(const std::filesystem::path& program_dir);

// The message shown when the host or the object path is empty.
Text empty_address_message();
