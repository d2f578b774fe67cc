#include "crawler/crawl/run_diagnosis.h"

#include <utility>

#include "common/text/text.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
// No type said: taken for HTML, as a browser sniffs a page.
bool is_html(const Text& content_type) {
    const Text type = to_lower_ascii(content_type);
    return type.empty() || type.find("html") != Text::npos;
}
} // namespace

DiagnosisInput diagnosis_input(const Text& url, const PageFacts& facts) {
    DiagnosisInput page;
    page.url = url;
    page.answered = facts.status != 0;
    // The first answer's status: a redirect that ends at an error page is a redirect.
    page.status = facts.hops.empty() ? static_cast<int>(facts.status)
                                     : static_cast<int>(facts.hops.front().status);
    for (const PageHop& hop : facts.hops)
        page.hops.push_back({static_cast<int>(hop.status), hop.location});
    page.redirect_loop = facts.redirect_loop;
    page.final_url = facts.final_url;
    page.noindex_meta = facts.noindex_meta;
    page.noindex_header = facts.noindex_header;
    page.canonical_url = facts.canonical;
    page.robots_disallowed = facts.robots_disallowed;
    page.html = is_html(facts.content_type);
    page.has_text = facts.text_chars > 0;
    page.has_scripts = facts.script_count > 0;
    page.text_characters = static_cast<std::size_t>(std::max(facts.text_chars, 0LL));
    page.missing_phrase = facts.missing_phrase;
    page.text_hash = facts.text_hash;
    page.simhash = facts.simhash;
    page.title = facts.title;
    page.word_count = facts.words;
    page.orphan = facts.orphan;
    page.depth = facts.depth;
    page.response_ms = facts.total_ms;
    return page;
}

bool diagnose_run(UrlStore& store, DiagnosisSettings settings) {
    // Read a share at a time and written after it (the table is not written while a statement
    // reads it), so that the diagnoses of a million pages are never held at once.
    constexpr long long share = 10000;
    Diagnoser diagnoser(std::move(settings));
    UrlStore::WriteScope write(store);
    std::vector<std::pair<long long, Text>> diagnoses;
    long long last_id = 0;
    do {
        diagnoses.clear();
        const bool read = store.facts().for_each_in_order(
            last_id, share, [&](long long url_id, const Text& url, const PageFacts& facts) {
                diagnoses.emplace_back(url_id, diagnoser.diagnose(diagnosis_input(url, facts)));
            });
        if (!read)
            return false;
        for (const auto& [url_id, diagnosis] : diagnoses)
            if (!store.facts().set_diagnosis(url_id, diagnosis))
                return false;
        if (!diagnoses.empty())
            last_id = diagnoses.back().first;
    } while (diagnoses.size() == static_cast<std::size_t>(share));
    return write.commit();
}

} // namespace sitecrawler
