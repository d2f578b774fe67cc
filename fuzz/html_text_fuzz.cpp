// HTML to text. Input: an HTML page (GBK).
#include "common/text/html_text.h"
#include "fuzz/fuzz_support.h"

// The GBK tables are built on the first conversion: built here, every input finds them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    html_to_text("<p>a</p>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    html_to_text(input_text(data, size));
    return 0;
}
