/*
 * Checks where the updater gets its download address from: split_download_address takes a URL
 * apart, while read_update_address and read_expected_sha256 read the set.ini of a program folder.
 * Unusable input gives empty parts instead of an error, and complete() tells whether there is an
 * address to download from. The reading tests each use a temporary folder of their own.
 */
#include <gtest/gtest.h>

#include "common/platform/profile.h"
#include "common/text/charset.h"
#include "tests/updater/updater_fixtures.h"
#include "updater/update_address.h"

using namespace updater;

namespace {
struct SplitCase {
    const char* path;
    const char* host;
    const char* object_path;
    bool https;
    // What url() must give, or "" when the address must be incomplete.
    const char* url;
};

class UpdateAddressSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(UpdateAddressSplit, GivesHostObjectPathAndScheme) {
    const SplitCase& c = GetParam();
    const UpdateAddress address = split_download_address(c.path);
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.object_path, c.object_path);
    EXPECT_EQ(address.https, c.https);
    // url() is asked only of a complete address; an incomplete one is compared as "".
    EXPECT_EQ(address.complete() ? address.url() : "", c.url);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, UpdateAddressSplit,
    testing::Values(SplitCase{"http://example.com/files/new.zip", "example.com", "files/new.zip",
                              false, "http://example.com/files/new.zip"},
                    // https stays https (port 443), also in upper case.
                    SplitCase{"https://example.com/new.zip", "example.com", "new.zip", true,
                              "https://example.com/new.zip"},
                    SplitCase{"HTTPS://example.com/new.zip", "example.com", "new.zip", true,
                              "https://example.com/new.zip"},
                    SplitCase{"http://127.0.0.1:8080/a/b.zip", "127.0.0.1:8080", "a/b.zip", false,
                              "http://127.0.0.1:8080/a/b.zip"},
                    // The object path follows the last host + "/".
                    SplitCase{"http://h.com/x/h.com/y.zip", "h.com", "y.zip", false,
                              "http://h.com/y.zip"},
                    SplitCase{"example.com/new.zip", "", "", false, ""},
                    SplitCase{"http://example.com", "", "", false, ""},
                    SplitCase{"http://example.com/", "example.com", "", false, ""},
                    SplitCase{"", "", "", false, ""}));

TEST(UpdateAddressRead, ReadsNamePathAndDigestFromSetIni) {
    TempFolder folder;
    const auto ini = folder / "set.ini";
    profile_write(ini, "update", "name", "sitecrawler");
    profile_write(ini, "update", "path", "https://example.com/new.zip");
    profile_write(ini, "update", "sha256", std::string(64, 'A'));
    const UpdateAddress address = read_update_address(folder.path());
    EXPECT_EQ(address.name, "sitecrawler");
    EXPECT_EQ(address.url(), "https://example.com/new.zip");
    // The digest was written in upper case and comes back in lower case, so it can be compared
    // with a lower-case digest as plain text.
    EXPECT_EQ(read_expected_sha256(folder.path()), std::string(64, 'a'));

    // A SHA-256 digest has 64 hex digits; a value of another length counts as no digest.
    profile_write(ini, "update", "sha256", "abc");
    EXPECT_EQ(read_expected_sha256(folder.path()), "");
}

TEST(UpdateAddressRead, MissingFileGivesAnIncompleteAddress) {
    TempFolder folder;
    EXPECT_FALSE(read_update_address(folder.path()).complete());
}
} // namespace
