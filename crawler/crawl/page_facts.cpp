/*
 * Turns one fetched answer into the facts kept of it. Status, redirect and header facts are set
 * first, because an answer with no body to read returns with just those. The body is then read in
 * two ways: a small tag scanner collects the title, canonical address, description, robots
 * directives and tag counts, while html_to_fact_text gives the text for the hashes, the counts and
 * the missing-page test. The scanner's functions hand one position along: read_tags finds a '<',
 * read_tag moves past the tag, and after_raw_text jumps over content that is not markup. Header
 * lines and meta tags share robots_directives but stay separate facts.
 */
#include "crawler/crawl/page_facts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "common/net/link_resolve.h"
#include "common/net/response_headers.h"
#include "common/text/charset.h"
#include "common/text/fact_text.h"
#include "common/text/simhash.h"
#include "crawler/crawl/link_address.h"

namespace sitecrawler {

namespace {
// Agents whose X-Robots-Tag lines count: this crawler's and the engine's it checks against.
constexpr std::array<std::string_view, 2> counted_agents = {"sitecrawler", "baiduspider"};

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Quotes count as name characters, so a misplaced quote is taken into a name and the scan still
// moves forward.
bool is_name_char(char c) {
    return c != '>' && c != '/' && c != '=' && !is_space(c);
}

// One start tag: its name and attributes (names lower case, values as written).
struct Tag {
    Text name;
    std::vector<std::pair<Text, Text>> attributes;

    // The first of duplicate attributes wins. A missing attribute and an empty one both give empty
    // text.
    Text attribute(std::string_view wanted) const {
        for (const auto& [name, value] : attributes)
            if (name == wanted)
                return value;
        return {};
    }
};

// Reads the tag whose name starts at `at` (after '<'); `at` ends past its '>'.
Tag read_tag(std::string_view html, std::size_t& at) {
    Tag tag;
    // The cast keeps bytes from 0x80 up from reaching tolower as negative values, which it does
    // not accept.
    while (at < html.size() && is_name_char(html[at]))
        tag.name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[at++])));
    for (;;) {
        // A '/' is skipped like white space, so "<br/>" ends as "<br>" does.
        while (at < html.size() && (is_space(html[at]) || html[at] == '/'))
            ++at;
        if (at >= html.size() || html[at] == '>')
            break;
        Text name;
        while (at < html.size() && is_name_char(html[at]))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[at++])));
        // With white space, '/' and '>' ruled out above, only '=' can leave the name empty;
        // without the step forward the loop would never end.
        if (name.empty()) { // a stray '=': skipped
            ++at;
            continue;
        }
        // White space may stand on both sides of '=': "rel = canonical" reads as one attribute.
        // Without a '=' the attribute keeps an empty value, and the next name starts here.
        while (at < html.size() && is_space(html[at]))
            ++at;
        Text value;
        if (at < html.size() && html[at] == '=') {
            ++at;
            while (at < html.size() && is_space(html[at]))
                ++at;
            if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
                const char quote = html[at++];
                // A quoted value may hold '>' and white space. When the closing quote is missing,
                // find gives npos, and the minimum makes the value run to the page's end.
                const std::size_t end = std::min(html.find(quote, at), html.size());
                value = Text(html.substr(at, end - at));
                at = std::min(end + 1, html.size());
            } else {
                // An unquoted value ends at white space or '>', not at '/', so href=/a/b/ is kept
                // whole.
                while (at < html.size() && !is_space(html[at]) && html[at] != '>')
                    value += html[at++];
            }
        }
        tag.attributes.emplace_back(std::move(name), std::move(value));
    }
    // Steps over the '>', unless the page ended inside the tag.
    if (at < html.size())
        ++at;
    return tag;
}

// `lower` must be lower case already, as only `text` is folded.
bool same_ascii_letters(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i])
            return false;
    return true;
}

// Where the raw-text element `name` begun before `at` ends (its end tag), or the page's end.
std::size_t after_raw_text(std::string_view html, std::size_t at, std::string_view name) {
    // The result points at the "</" itself, not past it: read_tags then finds that '<', sees no
    // letter after it and goes on.
    while ((at = html.find("</", at)) != std::string_view::npos) {
        if (same_ascii_letters(html.substr(at + 2, name.size()), name))
            return at;
        at += 2;
    }
    return html.size();
}

// Whether `word` stands in the list between white space or the ends, in any case: "canonical" is
// found in "nofollow Canonical" but not in "canonical-x".
bool has_word(std::string_view list, std::string_view word) {
    const Text lower = to_lower_ascii(list);
    std::size_t at = 0;
    while ((at = lower.find(word, at)) != Text::npos) {
        const std::size_t end = at + word.size();
        if ((at == 0 || is_space(lower[at - 1])) && (end == lower.size() || is_space(lower[end])))
            return true;
        // A match inside a longer word does not end the search; a whole one may follow.
        at = end;
    }
    return false;
}

// The tags of the page that carry facts, read in one pass.
struct PageTags {
    Text title;
    // Kept apart from the text, so that an empty first title still keeps later ones out.
    bool title_seen = false;
    // Set by the first canonical link even when its href is empty or missing; later ones are then
    // ignored. The description follows the same rule.
    std::optional<Text> canonical;
    std::optional<Text> description;
    RobotsDirectives robots;
    int h1_count = 0;
    int script_count = 0;
};

void note_tag(const Tag& tag, PageTags& tags) {
    if (tag.name == "h1") {
        ++tags.h1_count;
    } else if (tag.name == "link" && !tags.canonical &&
               has_word(tag.attribute("rel"), "canonical")) {
        tags.canonical = tag.attribute("href");
    } else if (tag.name == "meta") {
        const Text name = to_lower_ascii(trim_spaces(tag.attribute("name")));
        if (name == "robots" || name == "baiduspider") {
            const RobotsDirectives found = robots_directives(tag.attribute("content"));
            // Directives add up over the page's tags: one "noindex" holds, whatever a later tag
            // says.
            tags.robots.noindex = tags.robots.noindex || found.noindex;
            tags.robots.nofollow = tags.robots.nofollow || found.nofollow;
        } else if (name == "description" && !tags.description) {
            tags.description = trim_spaces(tag.attribute("content"));
        }
    }
}

// Works on the bytes before any conversion. That suits GBK too: the second byte of a character is
// at least 0x40, so it cannot pass for '<', '>', '=', '/' or a quote.
PageTags read_tags(std::string_view html) {
    PageTags tags;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != Text::npos) {
        ++at;
        // Tags inside a comment carry no facts. One that is never closed hides the rest of the
        // page.
        if (html.substr(at, 3) == "!--") {
            const std::size_t end = html.find("-->", at + 3);
            at = end == Text::npos ? html.size() : end + 3;
            continue;
        }
        // End tags, a doctype and a bare '<' in text are passed over here; `at` is already behind
        // the '<', so the search goes on.
        if (at >= html.size() || !std::isalpha(static_cast<unsigned char>(html[at])))
            continue;
        const Tag tag = read_tag(html, at);
        tags.script_count += tag.name == "script" ? 1 : 0;
        // The content of these elements is not markup: a "<h1>" within a script string must not be
        // counted.
        if (tag.name == "script" || tag.name == "style" || tag.name == "textarea") {
            at = after_raw_text(html, at, tag.name);
        } else if (tag.name == "title") {
            const std::size_t end = after_raw_text(html, at, tag.name);
            if (!tags.title_seen)
                tags.title = trim_spaces(html.substr(at, end - at));
            tags.title_seen = true;
            at = end;
        } else {
            note_tag(tag, tags);
        }
    }
    return tags;
}

// Every X-Robots-Tag line of the raw headers, for this crawler.
RobotsDirectives header_directives(std::string_view headers) {
    RobotsDirectives all;
    std::size_t start = 0;
    while (start < headers.size()) {
        const std::size_t end = std::min(headers.find('\n', start), headers.size());
        const std::string_view line = headers.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos ||
            to_lower_ascii(trim_spaces(line.substr(0, colon))) != "x-robots-tag")
            continue;
        // Cut at the first colon only, so an agent named in the value ("baiduspider: noindex")
        // still reaches robots_directives.
        const RobotsDirectives found = robots_directives(line.substr(colon + 1));
        all.noindex = all.noindex || found.noindex;
        all.nofollow = all.nofollow || found.nofollow;
    }
    return all;
}

// Tells a directive that has its own value from an agent's name: in "max-snippet: 50" the colon
// belongs to the directive, and the value is read whole.
bool is_directive(std::string_view word) {
    static constexpr std::array<std::string_view, 14> known = {"all",
                                                               "noindex",
                                                               "nofollow",
                                                               "none",
                                                               "noarchive",
                                                               "nosnippet",
                                                               "notranslate",
                                                               "noimageindex",
                                                               "unavailable_after",
                                                               "max-snippet",
                                                               "max-image-preview",
                                                               "max-video-preview",
                                                               "indexifembedded",
                                                               "nocache"};
    for (std::string_view directive : known)
        if (word == directive)
            return true;
    return false;
}

// The characters of a GBK text but its white space.
long long characters_of(std::string_view text) {
    long long count = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // A lead byte takes the next byte with it, so a pair counts once: two Chinese characters,
        // a space and "ab" are 7 bytes and give 4. A lead byte at the very end counts alone.
        if (byte >= 0x81 && byte <= 0xFE && at + 1 < text.size())
            ++at;
        if (!is_space(static_cast<char>(byte)))
            ++count;
    }
    return count;
}
} // namespace

RobotsDirectives robots_directives(std::string_view value) {
    Text lower = to_lower_ascii(value);
    // "otherbot: noindex" counts for that agent only.
    const std::size_t colon = lower.find(':');
    if (colon != Text::npos) {
        const Text agent = trim_spaces(std::string_view(lower).substr(0, colon));
        if (!is_directive(agent)) {
            bool counted = false;
            for (std::string_view name : counted_agents)
                counted = counted || agent == name;
            if (!counted)
                return {};
            // The agent's name is cut off, so that the first word is compared without it.
            lower = lower.substr(colon + 1);
        }
    }
    RobotsDirectives found;
    std::size_t start = 0;
    // "noindex, nofollow" has 17 characters: its words start at 0 and 8, then `start` is 18 and
    // the loop ends. An empty value gives one empty word, which sets nothing.
    while (start <= lower.size()) {
        const std::size_t end = std::min(lower.find(',', start), lower.size());
        const Text word = trim_spaces(std::string_view(lower).substr(start, end - start));
        // "none" stands for both directives, so it sets this one and the next.
        found.noindex = found.noindex || word == "noindex" || word == "none";
        found.nofollow = found.nofollow || word == "nofollow" || word == "none";
        start = end + 1;
    }
    return found;
}

PageFacts read_page_facts(const FetchedPage& page, const RegexPattern& missing_page) {
    PageFacts facts;
    facts.status = page.status;
    for (const RedirectHop& hop : page.hops)
        if (facts.hops.size() < max_recorded_hops)
            facts.hops.push_back({hop.status, hop.location});
    facts.redirect_loop = page.redirect_loop;
    // The canonical address is resolved against this one below, so it must be set before.
    facts.final_url = page.final_url.empty() ? page.url : page.final_url;
    facts.first_byte_ms = page.first_byte_ms;
    facts.total_ms = page.total_ms;
    facts.body_bytes = static_cast<long long>(page.body.size());
    facts.content_type = response_header(page.headers, "Content-Type");
    facts.last_modified = response_header(page.headers, "Last-Modified");
    const RobotsDirectives header = header_directives(page.headers);
    facts.noindex_header = header.noindex;
    facts.nofollow_header = header.nofollow;
    // Facts of the body keep their defaults from here on; those of the headers are set already.
    if (page.body.empty() || page.redirect_left)
        return facts;
    // The page's own bytes name its canonical address, as they name its links; its texts are
    // kept as GBK.
    const PageTags raw = read_tags(page.body);
    // A relative href is resolved against the address the page was finally served from; one that
    // does not resolve leaves the fact empty.
    if (raw.canonical && !trim_spaces(*raw.canonical).empty())
        facts.canonical =
            resolve_link(facts.final_url, decoded_link(trim_spaces(*raw.canonical))).value_or("");
    facts.noindex_meta = raw.robots.noindex;
    facts.nofollow_meta = raw.robots.nofollow;
    facts.h1_count = raw.h1_count;
    facts.script_count = raw.script_count;
    // Decided once, so that title, description and text are all read in the same charset.
    const bool utf8 = page_is_utf8(page.body, page.headers);
    facts.title = utf8 ? utf8_to_gbk(raw.title) : raw.title;
    const Text description = raw.description.value_or("");
    facts.description = utf8 ? utf8_to_gbk(description) : description;
    // The text as the analysis reads it (for well-formed markup), its white space collapsed
    // already.
    const Text text = html_to_fact_text(page.body, utf8);
    facts.text_hash = long_text_hash(text);
    facts.simhash = text_simhash(text);
    facts.text_chars = characters_of(text);
    facts.words = whole_words(text);
    // Needs the status and text_chars set above. The pattern runs last, only on a 200 page with
    // fewer than 2000 characters: 1999 are searched, 2000 are not.
    facts.missing_phrase = facts.status == 200 && facts.text_chars < missing_page_chars_below &&
                           missing_page.found_in(text);
    return facts;
}

} // namespace sitecrawler
