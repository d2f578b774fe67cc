#pragma once
// The options of a run as the user set them: which checks the analysis makes, which articles it
// collects, whether progress is logged, and the minimum article length. The run record and the
// history keep them with each run.

namespace sitecrawler {

struct RunOptions {
    bool check_index = false;       // query the index status (and, with it, collect articles)
    bool check_status = false;      // query the HTTP status
    bool collect_unindexed = false; // collect the articles of rows answered "not indexed"
    bool collect_all = false;       // collect every article (wins over collect_unindexed)
    bool check_originality = false; // estimate the originality of collected articles
    bool show_progress = false;     // log found links, analysed URLs and collected articles
    long long min_words = 0;        // shortest article collected, in words

    bool operator==(const RunOptions&) const = default;
};

} // namespace sitecrawler
