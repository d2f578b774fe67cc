#pragma once
// The search engine for one run: its questions asked and answered as typed answers, each distinct
// query sent once (answer_cache.h), the queries counted.
#include "crawler/engine/answer_cache.h"
#include "crawler/engine/engine_queries.h"
#include "crawler/engine/results_page.h"

namespace sitecrawler {

class SearchSession {
public:
    // Both are read at each query: they outlive the session.
    SearchSession(const EngineProfile& engine, QueryRun& run, QueryKeep keep = {})
        : engine_(engine), queries_(engine, run, std::move(keep)) {}

    // Whether the engine has indexed `url` (收录) and the date of its snapshot (快照). With
    // `reuse`, the answer of the same query earlier in the run is taken unsent.
    IndexAnswer ask_index(const Text& url, bool reuse);
    // The highlighted matches of a sentence query for `piece`.
    PieceAnswer ask_piece(const Text& piece, bool reuse);

    // A query gave up because the program is closing or the queries were stopped: the answer
    // of that query (failed) means nothing.
    bool interrupted() const { return queries_.interrupted(); }
    const QueryCounts& counts() const { return queries_.counts(); }
    const EngineQueries& queries() const { return queries_; }

private:
    const EngineProfile& engine_;
    EngineQueries queries_;
    AnswerCache<IndexAnswer> index_answers_{};
    AnswerCache<PieceAnswer> piece_answers_{};
};

} // namespace sitecrawler
