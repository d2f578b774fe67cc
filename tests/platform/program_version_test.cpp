// The version both programs show and compare: the first two parts of the build's version.
#include "common/platform/program_version.h"

#include <gtest/gtest.h>

namespace {
struct VersionCase {
    const char* version;
    const char* shown;
};

void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << '"' << c.version << '"';
}

class VersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTest, TakesTheFirstTwoParts) {
    EXPECT_EQ(two_part_version(GetParam().version), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(ProgramVersion, VersionTest,
                         ::testing::Values(VersionCase{"1.0.0", "1.0"},
                                           VersionCase{"1.0.0.0", "1.0"}, VersionCase{"2.5", "2.5"},
                                           VersionCase{"2.13", "2.13"}, VersionCase{"3", ""},
                                           VersionCase{"", ""}, VersionCase{"1..0", "1."}));

TEST(ProgramVersion, FirstTwoPartsOfTheBuildVersion) {
    EXPECT_EQ(current_version(), "1.0");
}
} // namespace
