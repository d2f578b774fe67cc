// The update information file as fetched. Input: its text (UTF-8).
#include "fuzz/fuzz_support.h"
#include "updater/update_check.h"

using namespace updater;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    parse_update_info("[update]\nversion=1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto info = parse_update_info(input_text(data, size));
    // Nothing is installed without an address and a well-formed digest to check it against.
    if (info)
        require(!info->download_address.empty() && info->sha256.size() == 64 &&
                info->sha256.find_first_not_of("0123456789abcdef") == Text::npos);
    return 0;
}
