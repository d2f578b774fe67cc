#pragma once
// The analysis pass's dealings with the search engine for one run: the queries and their counts,
// and the answers kept so that no query is sent twice.
#include "crawler/analysis/answer_cache.h"
#include "crawler/analysis/engine_queries.h"
#include "crawler/analysis/index_result.h"

namespace sitecrawler {

struct SearchSession {
    explicit SearchSession(RunContext& context) : run(context), engine(context) {}

    RunContext& run;
    EngineQueries engine;
    AnswerCache<IndexResult> index_answers{};
    AnswerCache<int> piece_hits{}; // long highlighted matches of a sentence query
};

} // namespace sitecrawler
