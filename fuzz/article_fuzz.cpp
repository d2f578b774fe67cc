// Article extraction. Input: a page (GBK).
#include "crawler/analysis/article.h"
#include "fuzz/fuzz_support.h"

using namespace sitecrawler;

// The patterns are compiled once per thread and kept: compiled here, every input finds them kept.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    page_title("<title>a</title>");
    article_body_from_page("<div class=\"a\">a</div>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text page(input_text(data, size));
    page_title(page);
    require(!article_body_from_page(page).empty());
    return 0;
}
