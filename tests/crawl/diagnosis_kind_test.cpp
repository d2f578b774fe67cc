// Diagnoses counted and compared by kind, without the URL or number that goes with them.
#include "crawler/crawl/diagnosis_kind.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"

using namespace sitecrawler;

TEST(DiagnosisKind, TheAdditionIsLeftOutAndTheDuplicatesAreGroupedByFamily) {
    const std::pair<const char*, const char*> cases[] = {
        {"错误页面（404）", "错误页面"},
        {"跳转（2次）到：http://a.test/（新）", "跳转"},
        {"规范链接指向：http://a.test/（新）", "规范链接指向"},
        {"noindex（meta）", "noindex"},
        {"noindex（X-Robots-Tag）", "noindex"},
        {"与http://a.test/（一）：内容重复", "内容重复"},
        {"标题与http://a.test/（一）：重复", "标题重复"},
        {"内容过少（12字）", "内容过少"},
        {"孤立页面（仅在sitemap中）", "孤立页面"},
        {"跳转循环", "跳转循环"},
        {"可收录", "可收录"},
        {"", ""},
    };
    for (const auto& [diagnosis, kind] : cases)
        EXPECT_EQ(gbk_to_utf8(diagnosis_kind(utf8_to_gbk(diagnosis))), kind) << diagnosis;
}
