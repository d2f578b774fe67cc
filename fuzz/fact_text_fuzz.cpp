// The page text read for the crawl's facts. Input: an HTML page, read as UTF-8 and as GBK.
#include "common/text/fact_text.h"
#include "fuzz/fuzz_support.h"

// The GBK tables are built on the first reading: built here, every input finds them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    html_to_fact_text("<p>a</p>", true);
    return 0;
}

// The text is never more than twice the page.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page = input_text(data, size);
    for (const bool utf8 : {true, false})
        require(html_to_fact_text(page, utf8).size() <= 2 * page.size());
    return 0;
}
