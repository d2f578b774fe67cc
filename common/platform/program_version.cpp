#include "common/platform/program_version.h"

#ifndef PROJECT_VERSION_TEXT
#error "PROJECT_VERSION_TEXT is defined by common/platform/CMakeLists.txt"
#endif

Text two_part_version(std::string_view version) {
    const std::size_t first = version.find('.');
    if (first == std::string_view::npos)
        return {};
    const std::size_t second = version.find('.', first + 1);
    return Text(version.substr(0, second));
}

Text current_version() {
    return two_part_version(PROJECT_VERSION_TEXT);
}
