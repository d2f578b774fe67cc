#pragma once
// The analysis pass's dealings with the search engine: the run's engine session, whose queries
// wait on the run, end with it and tell its events of the verification page.
#include "crawler/crawl/run_context.h"
#include "crawler/engine/search_session.h"

namespace sitecrawler {

// The run as the engine's queries see it.
class RunQueryHost final : public QueryRun {
public:
    explicit RunQueryHost(RunContext& run) : run_(run) {}

    void wait(const WaitRange& range) override { run_.wait(range); }
    void wait_ms(int ms) override { run_.wait_ms(ms); }
    bool ending() override { return run_.state.analysis_ending(); }
    bool user_solves_verification() override { return run_.user_answers_notices; }
    void show_verification_page(const Text& address) override;
    void note_verification_retry(int attempt, int delay_ms) override;

private:
    RunContext& run_;
};

struct AnalysisQueries {
    explicit AnalysisQueries(RunContext& context)
        : run(context), host(context), engine(context.settings.engine, host) {}

    RunContext& run;
    RunQueryHost host;
    SearchSession engine;
};

} // namespace sitecrawler
