#pragma once
// The version of both programs: the project's version from CMake, compiled in (it stands in for
// the version resource of the program file).
#include <string_view>

#include "common/text/text.h"

// The first two dot-separated parts joined by "." ("1.0" from "1.0.0.0"); empty with fewer
// than two parts.
Text two_part_version(std::string_view version);

// The build's version as the programs show and compare it: two_part_version of the project's.
Text current_version();
