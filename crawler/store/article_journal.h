#pragma once
// What data.mdb keeps of the articles appended to their files: the append in hand, so that a
// continued run can cut off what an interrupted one left, and every article written, so that a
// later run does not append it again.
#include <optional>
#include <utility>

#include "common/text/text.h"

namespace sitecrawler {

class StoreFile;

class ArticleJournal {
public:
    explicit ArticleJournal(StoreFile& file) : file_(file) {}

    // The article file (GBK path) and its size before the row in hand appends to it; kept until
    // that row is saved.
    bool note_article_append(const Text& file, long long size);
    std::optional<std::pair<Text, long long>> noted_article_append();
    bool forget_article_append();
    // The articles written to their files (the file's GBK path below the program folder, the
    // row's url, the text's digest), kept over every run.
    bool note_article_written(const Text& file, const Text& url, const Text& digest);
    bool article_written(const Text& file, const Text& url, const Text& digest);

private:
    StoreFile& file_;
};

} // namespace sitecrawler
