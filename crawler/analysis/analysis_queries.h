#pragma once
// The analysis pass's dealings with the search engine: the run's engine session, whose queries
// wait on the run, end with it and tell its events of the verification page.
#include "crawler/crawl/run_context.h"
#include "crawler/engine/search_session.h"

namespace sitecrawler {

// The run as the engine's queries see it, and what they keep in its data folder.
class RunQueryHost final : public QueryRun, public QueryLedger {
public:
    explicit RunQueryHost(RunContext& run) : run_(run) {}

    void wait(const WaitRange& range) override { run_.wait(range); }
    void wait_ms(int ms) override { run_.wait_ms(ms); }
    bool ending() override { return run_.state.analysis_ending(); }
    bool user_solves_verification() override { return run_.user_answers_notices; }
    void show_verification_page(const Text& address) override;
    void note_verification_retry(int attempt, int delay_ms) override;
    void note_cookie_file_ignored(const std::filesystem::path& file,
                                  const std::string& why) override;
    void note_cookie_file_unwritten(const std::filesystem::path& file) override;
    void note_budget_wait(long long resume_ms) override;

    std::optional<long long> nth_newest_query(long long n) override {
        return run_.store().engine().nth_newest_query(n);
    }
    void note_query(long long at_ms, long long keep_ms) override {
        run_.store().engine().note_query(at_ms, keep_ms);
    }
    std::optional<double> saved_pace() override { return run_.store().engine().saved_pace(); }
    void save_pace(double pace) override { run_.store().engine().save_pace(pace); }

private:
    RunContext& run_;
};

// The engine's cookies live in the data folder (the run's program_dir), beside data.mdb.
QueryKeep query_keep(RunContext& run, QueryLedger& ledger);

struct AnalysisQueries {
    explicit AnalysisQueries(RunContext& context)
        : run(context), host(context),
          engine(context.settings.engine, host, query_keep(context, host)) {}

    RunContext& run;
    RunQueryHost host;
    SearchSession engine;
};

} // namespace sitecrawler
