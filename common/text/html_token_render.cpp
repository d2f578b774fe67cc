/*
 * Renders a page to text straight from its tokens, in one pass and without building a tree.
 * render_tokens feeds them in page order to one TokenRenderer, which decodes references and passes
 * text, line breaks and tabs to a TextWriter; pending spaces and breaks carry over there from
 * token to token. What a tree would tell about the surrounding elements is kept in a few counters
 * and flags instead, so the cost of a token does not grow with the depth of the page. While a
 * hidden element is being skipped, tokens reach only the skipping code.
 */
#include "common/text/html_render.h"
#include "common/text/html_tokens.h"

namespace {

void append_utf8(unsigned long value, std::string& out) {
    // Zero, surrogates and values beyond Unicode become U+FFFD, so the output stays valid UTF-8
    // and holds no NUL.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        value = 0xFFFD;
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        // For 0x6708 the three bytes are E6 9C 88.
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (value >> 18));
        out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

// The character that the reference at the start of `text` ("&amp;", "&#26376;", "&#x6708;")
// stands for, appended to `out`; gives the bytes the reference takes, 0 when it is none known.
std::size_t decode_reference(std::string_view text, std::string& out) {
    // Each name includes its ";", so none is the start of another and their order does not matter.
    // The no-break space is not white space to TextWriter and so survives collapsing;
    // utf8_html_to_text turns it into a space at the end.
    static const std::pair<std::string_view, std::string_view> named[] = {
        {"&amp;", "&"},         {"&lt;", "<"},         {"&gt;", ">"},
        {"&quot;", "\""},       {"&apos;", "'"},       {"&nbsp;", "\xC2\xA0"},
        {"&ldquo;", "\u201C"},  {"&rdquo;", "\u201D"}, {"&lsquo;", "\u2018"},
        {"&rsquo;", "\u2019"},  {"&mdash;", "\u2014"}, {"&hellip;", "\u2026"},
        {"&middot;", "\u00B7"}, {"&copy;", "\u00A9"},  {"&times;", "\u00D7"}};
    for (const auto& [name, character] : named) {
        if (text.starts_with(name)) {
            out += character;
            return name.size();
        }
    }
    if (!text.starts_with("&#"))
        return 0;
    const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
    std::size_t at = hex ? 3 : 2;
    unsigned long value = 0;
    const std::size_t digits_start = at;
    // Eight digits at most: even hexadecimal FFFFFFFF fits 32 bits, so append_utf8 never gets an
    // overflowed value.
    for (; at < text.size() && at - digits_start < 8; ++at) {
        const char c = text[at];
        const int digit = c >= '0' && c <= '9'                            ? c - '0'
                          : hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                          : -1;
        if (digit < 0)
            break;
        // "6708" in hexadecimal goes 6, 103, 1648, 26376.
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    if (at == digits_start)
        return 0;
    append_utf8(value, out);
    // The ";" is optional but belongs to the reference when present: "&#65;" takes 5 bytes, "&#65"
    // before a space 4.
    return at < text.size() && text[at] == ';' ? at + 1 : at;
}

std::string decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t amp = text.find('&', at);
        out += text.substr(at, amp == std::string_view::npos ? amp : amp - at);
        if (amp == std::string_view::npos)
            break;
        const std::size_t taken = decode_reference(text.substr(amp), out);
        // An unknown reference gives up only its "&" and the rest is read as text, so the loop
        // always moves on. Decoded output is not read again: "&amp;lt;" becomes "&lt;".
        if (taken == 0)
            out += '&';
        at = amp + (taken == 0 ? 1 : taken);
    }
    return out;
}

GumboTag tag_of(const std::string& name) {
    return gumbo_tagn_enum(name.data(), static_cast<unsigned>(name.size()));
}

class TokenRenderer {
public:
    void take(const HtmlToken& token) {
        if (!skipping_.empty()) {
            skip(token);
            return;
        }
        switch (token.kind) {
        case HtmlTokenKind::text:
            writer_.text(decoded(token.source), keep_white_space_ > 0);
            break;
        case HtmlTokenKind::raw_text:
            // These two show their content as written, with references undecoded and white space
            // kept; other raw text is dropped.
            if (token.name == "xmp" || token.name == "plaintext")
                writer_.text(token.source, true);
            break;
        case HtmlTokenKind::start_tag:
            start(token.name);
            break;
        case HtmlTokenKind::end_tag:
            end(token.name);
            break;
        case HtmlTokenKind::markup:
            break;
        }
    }

    std::string result() { return writer_.take(); }

private:
    void start(const std::string& name) {
        const GumboTag tag = tag_of(name);
        if (tag == GUMBO_TAG_BR) {
            writer_.hard_break();
        } else if (tag == GUMBO_TAG_TEMPLATE || tag == GUMBO_TAG_OBJECT) {
            skipping_ = name; // hidden elements whose content is markup: up to their end
            skip_nesting_ = 1;
            return;
        }
        block_edge(tag);
        // The first cell of a row gets no tab and each later one gets a tab before it, so three
        // cells need two tabs.
        if (tag == GUMBO_TAG_TR)
            cell_in_row_ = false;
        if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) {
            if (cell_in_row_)
                writer_.tab();
            cell_in_row_ = true;
        }
        if (keeps_white_space(tag))
            ++keep_white_space_;
    }

    void end(const std::string& name) {
        const GumboTag tag = tag_of(name);
        if (tag == GUMBO_TAG_BR)
            writer_.hard_break();
        block_edge(tag);
        // A stray end tag must not take the count below zero, or the next element that keeps white
        // space would only bring it back to zero and lose its line breaks.
        if (keeps_white_space(tag) && keep_white_space_ > 0)
            --keep_white_space_;
    }

    void block_edge(GumboTag tag) {
        // The writer keeps the larger of adjoining edges instead of adding them: the end of one
        // paragraph and the start of the next give two breaks, one empty line.
        if (tag == GUMBO_TAG_P)
            writer_.block_edge(2);
        else if (is_block(tag))
            writer_.block_edge(1);
    }

    void skip(const HtmlToken& token) {
        if (token.name != skipping_)
            return;
        // Elements of the same name may nest: an object inside an object takes the count from 1 to
        // 2, and only the outer end brings it to 0 and ends the skipping.
        if (token.kind == HtmlTokenKind::start_tag)
            ++skip_nesting_;
        else if (token.kind == HtmlTokenKind::end_tag && --skip_nesting_ == 0)
            skipping_.clear();
    }

    TextWriter writer_;
    // Name of the hidden element being skipped; empty while text is shown.
    std::string skipping_;
    int skip_nesting_ = 0;
    int keep_white_space_ = 0;
    bool cell_in_row_ = false;
};

} // namespace

std::string render_tokens(std::string_view utf8) {
    TokenRenderer renderer;
    for_each_html_token(utf8, [&](const HtmlToken& token) { renderer.take(token); });
    return renderer.result();
}
