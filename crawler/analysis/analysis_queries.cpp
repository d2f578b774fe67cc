#include "crawler/analysis/analysis_queries.h"

namespace sitecrawler {

void RunQueryHost::show_verification_page(const Text& address) {
    run_.events.report(run_event::UserNotice{Notice::verification_page});
    run_.events.report(run_event::OpenAddress{address});
}

void RunQueryHost::note_verification_retry(int attempt, int delay_ms) {
    run_.events.report(run_event::VerificationRetry{attempt, delay_ms});
}

} // namespace sitecrawler
