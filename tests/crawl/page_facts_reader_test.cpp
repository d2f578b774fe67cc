// Pages handed to the readers come back as read_page_facts reads them, by their tags, in any
// order; a tag never handed over gives empty facts.
#include "crawler/crawl/page_facts_reader.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/crawl/page_facts.h"

using namespace sitecrawler;

namespace {
std::shared_ptr<const FetchedPage> page(std::uint64_t tag, const Text& body) {
    auto fetched = std::make_shared<FetchedPage>();
    fetched->tag = tag;
    fetched->url = "http://127.0.0.1:8080/" + std::to_string(tag);
    fetched->status = 200;
    fetched->answered = true;
    fetched->headers = "HTTP/1.1 200 OK\r\n";
    fetched->body = body;
    return fetched;
}

TEST(PageFactsReader, GivesEachPagesFactsByItsTag) {
    const RegexPattern missing("已被删除"_gbk);
    // Readers woken only once eight pages wait still give fewer pages back, when they are taken.
    const std::pair<int, std::size_t> readers[] = {{1, 1}, {3, 1}, {1, 8}, {3, 8}};
    for (const auto& [threads, wake_after] : readers) {
        SCOPED_TRACE(std::to_string(threads) + " threads, woken after " +
                     std::to_string(wake_after));
        PageFactsReader reader(missing, threads, wake_after);
        std::vector<std::shared_ptr<const FetchedPage>> pages;
        for (std::uint64_t tag = 1; tag <= 6; ++tag) {
            const Text text =
                tag == 4 ? "该页已被删除"_gbk : "第"_gbk + std::to_string(tag) + "页"_gbk;
            pages.push_back(page(tag, "<title>" + std::to_string(tag) + "</title><p>" + text));
            reader.read(pages.back());
        }
        for (std::size_t i : {5, 0, 3, 1, 4, 2}) {
            const PageFacts facts = reader.take(pages[i]->tag);
            EXPECT_EQ(facts, read_page_facts(*pages[i], missing)) << i;
            EXPECT_EQ(facts.title, std::to_string(i + 1));
            EXPECT_EQ(facts.missing_phrase, i == 3);
        }
        EXPECT_EQ(reader.take(4), PageFacts{}); // taken already
        EXPECT_EQ(reader.take(99), PageFacts{});
    }
}
} // namespace
