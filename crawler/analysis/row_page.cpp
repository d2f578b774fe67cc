#include "crawler/analysis/row_page.h"

#include "common/net/http.h"
#include "common/net/plain_request.h"
#include "common/net/response_headers.h"
#include "common/net/url_parts.h"
#include "common/text/charset.h"

namespace sitecrawler {

std::optional<TransferRequest> row_page_request(const Text& url) {
    return plain_request(PageRequest{.url = url});
}

void follow_row_redirects(ConcurrentFetcher& fetcher) {
    fetcher.follow_redirects_where([](const Text&, const Text&) { return true; });
}

namespace {
// The status request follows no redirect: the first answer of the chain is its status.
int first_status(const FetchedPage& fetched) {
    if (!fetched.hops.empty())
        return static_cast<int>(fetched.hops.front().status);
    return fetched.answered ? static_cast<int>(fetched.status) : 0;
}

// A chain that loops or runs past the redirect bound gives no page: libcurl, following it, fails.
bool chain_ended_in_redirect(const FetchedPage& fetched) {
    return fetched.redirect_loop ||
           (fetched.redirect_left &&
            fetched.hops.size() >= static_cast<std::size_t>(http_settings().max_redirects));
}
} // namespace

RowPage row_page_of(FetchedPage fetched) {
    if (web_scheme_of(fetched.url) == WebScheme::none)
        return RowPage{request_status(fetched.url), {}};
    RowPage page{first_status(fetched), {}};
    if (!fetched.answered || chain_ended_in_redirect(fetched))
        return page;
    page.text = std::move(fetched.body);
    if (page_is_utf8(page.text, fetched.headers))
        page.text = utf8_to_gbk(page.text);
    return page;
}

} // namespace sitecrawler
