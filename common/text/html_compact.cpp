/*
 * Shrinks a page before it is parsed and puts the removed text back when the tree is rendered.
 * compact_page hands the tokens in page order to one Compactor, which gathers plain text across
 * dropped inline tags and comments and writes it out once something else has to go into the HTML.
 * Long runs move to a list and leave their index between two private-use characters;
 * write_compact_text finds these marks and writes the run of that index. A text node must
 * therefore be written with the runs of its own page. The depth of open elements is counted along
 * the way, and html_text.cpp chooses its renderer by it.
 */
#include "common/text/html_compact.h"

#include "common/text/html_tokens.h"

namespace {

const std::string_view placeholder_open = "\xEE\x80\x80";  // U+E000
const std::string_view placeholder_close = "\xEE\x80\x81"; // U+E001
// In bytes. The two marks take six and the index at least one, so replacing a run of seven or less
// would gain nothing.
constexpr std::size_t shortest_run_replaced = 8;

// A name the parser does not know gives GUMBO_TAG_UNKNOWN, which goes to the default of both
// switches below: the tag is kept and counts as open.
GumboTag tag_of(const std::string& name) {
    return gumbo_tagn_enum(name.data(), static_cast<unsigned>(name.size()));
}

// Inline elements without line breaks or text of their own, and without a part in how the
// parser places blocks.
bool is_left_out(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_A:
    case GUMBO_TAG_ABBR:
    case GUMBO_TAG_B:
    case GUMBO_TAG_BDI:
    case GUMBO_TAG_BDO:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_CITE:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_DEL:
    case GUMBO_TAG_DFN:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_FONT:
    case GUMBO_TAG_I:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INS:
    case GUMBO_TAG_KBD:
    case GUMBO_TAG_LABEL:
    case GUMBO_TAG_MARK:
    case GUMBO_TAG_NOBR:
    case GUMBO_TAG_Q:
    case GUMBO_TAG_S:
    case GUMBO_TAG_SAMP:
    case GUMBO_TAG_SMALL:
    case GUMBO_TAG_SPAN:
    case GUMBO_TAG_STRIKE:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_SUB:
    case GUMBO_TAG_SUP:
    case GUMBO_TAG_TIME:
    case GUMBO_TAG_TT:
    case GUMBO_TAG_U:
    case GUMBO_TAG_VAR:
        return true;
    default:
        return false;
    }
}

// Elements that end by themselves or that the parser closes when the next one starts.
bool stays_open(GumboTag tag) {
    // None of these is pushed on open_, so their end tags find no entry there and leave the count
    // as it is.
    switch (tag) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR:
    case GUMBO_TAG_P:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_OPTGROUP:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_RT:
    case GUMBO_TAG_RP:
    case GUMBO_TAG_COLGROUP:
        return false;
    default:
        return true;
    }
}

class Compactor {
public:
    // A page that has either mark among its own characters gets no placeholders at all, and its
    // `runs` stay empty.
    explicit Compactor(std::string_view utf8)
        : may_replace_(utf8.find(placeholder_open) == std::string_view::npos &&
                       utf8.find(placeholder_close) == std::string_view::npos) {
        page_.html.reserve(utf8.size() / 2);
    }

    void take(const HtmlToken& token) {
        // Runs are written out later without decoding, so text with a reference must go to the
        // parser instead.
        if (token.kind == HtmlTokenKind::text && token.source.find('&') == std::string_view::npos) {
            pending_ += token.source;
            return;
        }
        if (token.kind == HtmlTokenKind::markup && token.source.starts_with("<!--"))
            return;
        const bool is_tag =
            token.kind == HtmlTokenKind::start_tag || token.kind == HtmlTokenKind::end_tag;
        const GumboTag tag = is_tag ? tag_of(token.name) : GUMBO_TAG_UNKNOWN;
        // Returning before the flush joins the text on both sides: "ab", a bold "cd" and "ef"
        // become the one run "abcdef".
        if (is_tag && is_left_out(tag))
            return;
        // What follows writes to page_.html, so the text before it has to go there first to keep
        // its place.
        flush_text();
        if (is_tag)
            add_tag(token, tag);
        else
            page_.html += token.source; // text with references, raw text, other markup
    }

    CompactPage finish() {
        flush_text();
        return std::move(page_);
    }

private:
    // A tag without its attributes: the text of a page and where it goes never depend on them.
    void add_tag(const HtmlToken& token, GumboTag tag) {
        const bool start = token.kind == HtmlTokenKind::start_tag;
        page_.html += start ? "<" : "</";
        page_.html += token.name;
        // The slash counts for the parser inside svg and math, where it ends the element. The
        // nesting count takes the tag as open either way.
        page_.html += token.source.ends_with("/>") ? "/>" : ">";
        if (start && stays_open(tag))
            open_element(tag);
        else if (!start)
            close_element(tag);
    }

    void open_element(GumboTag tag) {
        open_.push_back(tag);
        page_.deepest_nesting = std::max(page_.deepest_nesting, static_cast<int>(open_.size()));
    }

    // Closes the innermost open element of the kind, and those inside it; an end tag without
    // such an element closes nothing (the search stops counting once the page is too deep).
    void close_element(GumboTag tag) {
        // With div, section and table open, the end of section matches at i = 1 and leaves only
        // div. The limit lies above the 1000 levels up to which html_text.cpp parses a page, so a
        // match missed here cannot change its choice.
        const std::size_t searched = std::min<std::size_t>(open_.size(), 1024);
        for (std::size_t i = 0; i < searched; ++i) {
            if (open_[open_.size() - 1 - i] == tag) {
                open_.resize(open_.size() - 1 - i);
                return;
            }
        }
    }

    void flush_text() {
        const std::string_view text = pending_;
        std::size_t begin = 0, end = text.size();
        while (begin < end && is_white_space(text[begin]))
            ++begin;
        while (end > begin && is_white_space(text[end - 1]))
            --end;
        // White space at the ends stays outside the placeholder, where the parser can see it. Text
        // that is empty or all white space has length 0 here and goes out as it is.
        if (!may_replace_ || end - begin < shortest_run_replaced) {
            page_.html += text;
        } else {
            page_.html += text.substr(0, begin);
            page_.html += placeholder_open;
            // The size before the run is added is the index it will get, so this comes before
            // emplace_back.
            page_.html += std::to_string(page_.runs.size());
            page_.html += placeholder_close;
            page_.html += text.substr(end);
            page_.runs.emplace_back(text.substr(begin, end - begin));
        }
        // `text` is a view of pending_, so nothing may clear it earlier.
        pending_.clear();
    }

    const bool may_replace_;
    CompactPage page_;
    std::string pending_;
    std::vector<GumboTag> open_;
};

} // namespace

CompactPage compact_page(std::string_view utf8) {
    Compactor compactor(utf8);
    for_each_html_token(utf8, [&](const HtmlToken& token) { compactor.take(token); });
    return compactor.finish();
}

void write_compact_text(std::string_view text, const std::vector<std::string>& runs,
                        bool keep_white_space, TextWriter& writer) {
    while (!text.empty()) {
        const std::size_t open = text.find(placeholder_open);
        const std::size_t close =
            open == std::string_view::npos ? open : text.find(placeholder_close, open);
        // Without a complete placeholder the rest is ordinary text.
        if (close == std::string_view::npos) {
            writer.text(text, keep_white_space);
            return;
        }
        // The writer keeps its pending space and breaks between calls, so the pieces of a node
        // come out as if written in one.
        writer.text(text.substr(0, open), keep_white_space);
        const std::string_view number =
            text.substr(open + placeholder_open.size(), close - open - placeholder_open.size());
        std::size_t index = 0;
        for (const char digit : number)
            index = index * 10 + static_cast<std::size_t>(digit - '0');
        // A number that is no index of `runs` writes nothing.
        if (index < runs.size())
            writer.text(runs[index], keep_white_space);
        text.remove_prefix(close + placeholder_close.size());
    }
}
