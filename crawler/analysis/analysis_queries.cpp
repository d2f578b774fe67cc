#include "crawler/analysis/analysis_queries.h"

namespace sitecrawler {

void RunQueryHost::show_verification_page(const Text& address) {
    run_.events.report(run_event::UserNotice{Notice::verification_page});
    run_.events.report(run_event::OpenAddress{address});
}

void RunQueryHost::note_verification_retry(int attempt, int delay_ms) {
    run_.events.report(run_event::VerificationRetry{attempt, delay_ms});
}

void RunQueryHost::note_cookie_file_ignored(const std::filesystem::path& file,
                                            const std::string& why) {
    run_.events.report(run_event::CookieFileProblem{file, why});
}

void RunQueryHost::note_cookie_file_unwritten(const std::filesystem::path& file) {
    run_.events.report(run_event::CookieFileProblem{file, {}});
}

void RunQueryHost::note_budget_wait(long long resume_ms) {
    run_.events.report(run_event::QueryBudgetWait{resume_ms});
}

QueryKeep query_keep(RunContext& run, QueryLedger& ledger) {
    if (run.program_dir.empty())
        return {};
    return QueryKeep{.cookie_file = run.program_dir / engine_cookies_file_name, .ledger = &ledger};
}

} // namespace sitecrawler
