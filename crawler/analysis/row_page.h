#pragma once
// The one GET of a row's page: its status, its title and its article all come from it, so that
// the site is asked for each page once.
#include <optional>

#include "common/net/concurrent_fetcher.h"

namespace sitecrawler {

struct RowPage {
    int status = 0; // as request_status gives it: the first answer's, 0 when none came
    Text text;      // GBK page text where the redirects led, as fetch_text gives it
};

// The GET of a row's page as fetch_text sends it; nothing for a URL it never requests. Its
// fetcher follows the redirects itself (follow_row_redirects), so that the first answer's status
// stays known.
std::optional<TransferRequest> row_page_request(const Text& url);
void follow_row_redirects(ConcurrentFetcher& fetcher);

// The row's page from the fetched answer. A URL without a web scheme is no page to the GET, but
// its status is asked as http: that row's status is asked on its own here, as before.
RowPage row_page_of(FetchedPage fetched);

} // namespace sitecrawler
