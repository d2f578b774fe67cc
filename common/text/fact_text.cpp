#include "common/text/fact_text.h"

#include <algorithm>
#include <array>

#include "common/text/gbk_table.h"

namespace {

enum class TagKind { inline_tag, block, paragraph, line_break, cell, hidden };

struct NamedTag {
    std::string_view name;
    TagKind kind;
};

// The elements that break lines or hide their contents (as html_render.h has them), sorted by
// name for a binary search: a page has hundreds of tags.
constexpr auto named_tags = std::to_array<NamedTag>({
    {"address", TagKind::block},    {"article", TagKind::block},   {"aside", TagKind::block},
    {"blockquote", TagKind::block}, {"br", TagKind::line_break},   {"caption", TagKind::block},
    {"center", TagKind::block},     {"dd", TagKind::block},        {"details", TagKind::block},
    {"dir", TagKind::block},        {"div", TagKind::block},       {"dl", TagKind::block},
    {"dt", TagKind::block},         {"fieldset", TagKind::block},  {"figcaption", TagKind::block},
    {"figure", TagKind::block},     {"footer", TagKind::block},    {"form", TagKind::block},
    {"h1", TagKind::block},         {"h2", TagKind::block},        {"h3", TagKind::block},
    {"h4", TagKind::block},         {"h5", TagKind::block},        {"h6", TagKind::block},
    {"header", TagKind::block},     {"hgroup", TagKind::block},    {"hr", TagKind::block},
    {"iframe", TagKind::hidden},    {"legend", TagKind::block},    {"li", TagKind::block},
    {"listing", TagKind::block},    {"main", TagKind::block},      {"menu", TagKind::block},
    {"nav", TagKind::block},        {"noscript", TagKind::hidden}, {"object", TagKind::hidden},
    {"ol", TagKind::block},         {"option", TagKind::block},    {"p", TagKind::paragraph},
    {"plaintext", TagKind::block},  {"pre", TagKind::block},       {"script", TagKind::hidden},
    {"section", TagKind::block},    {"style", TagKind::hidden},    {"summary", TagKind::block},
    {"table", TagKind::block},      {"td", TagKind::cell},         {"template", TagKind::hidden},
    {"textarea", TagKind::hidden},  {"th", TagKind::cell},         {"title", TagKind::hidden},
    {"tr", TagKind::block},         {"ul", TagKind::block},        {"xmp", TagKind::block},
});
static_assert(std::ranges::is_sorted(named_tags, {}, &NamedTag::name));

// A longer name is none of the tags above.
constexpr std::size_t longest_tag_name = 10;

TagKind tag_kind(std::string_view name) {
    const auto found = std::ranges::lower_bound(named_tags, name, {}, &NamedTag::name);
    return found != named_tags.end() && found->name == name ? found->kind : TagKind::inline_tag;
}

constexpr char16_t no_break_space = 0xA0;

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Collects the text: white space collapses to one space, blocks ask for line breaks that only
// appear between pieces of text (never at the start or the end), as html_to_text's writer.
class FactTextWriter {
public:
    explicit FactTextWriter(std::size_t expected) { out_.reserve(expected); }

    void white_space() { pending_space_ = true; }

    void block_edge(int count) {
        pending_breaks_ = std::max(pending_breaks_, count);
        pending_space_ = false;
    }

    void hard_break() {
        flush_breaks();
        out_ += "\r\n";
        at_line_start_ = true;
        pending_space_ = false;
    }

    // Visible bytes, already GBK.
    void visible(std::string_view gbk) {
        flush_breaks();
        if (pending_space_ && !at_line_start_ && !out_.empty())
            out_ += ' ';
        pending_space_ = false;
        at_line_start_ = false;
        out_ += gbk;
    }

    // One character of the page or of a reference; characters without a GBK form become '?'.
    void character(const GbkTables& tables, char16_t unit) {
        if (unit < 0x80 && is_white_space(static_cast<char>(unit))) {
            white_space();
        } else if (unit == no_break_space) {
            visible(" "); // it has no GBK form, and shows as the space it is
        } else if (unit != 0) {
            char gbk[2];
            const char* end = write_gbk_character(tables, unit, gbk);
            visible(std::string_view(gbk, static_cast<std::size_t>(end - gbk)));
        }
    }

    Text take() { return std::move(out_); }

private:
    void flush_breaks() {
        if (pending_breaks_ > 0 && !out_.empty()) {
            for (int i = 0; i < pending_breaks_; ++i)
                out_ += "\r\n";
            at_line_start_ = true;
        }
        pending_breaks_ = 0;
    }

    Text out_;
    int pending_breaks_ = 0;
    bool pending_space_ = false;
    bool at_line_start_ = true;
};

// A quote at `at` opens an attribute value when an '=' stands before it.
bool opens_value(std::string_view html, std::size_t at) {
    while (at > 0 && is_white_space(html[at - 1]))
        --at;
    return at > 0 && html[at - 1] == '=';
}

// Where the tag whose name ends at `at` ends (past its '>'); a '>' in a quoted attribute value
// does not end it, and an unclosed one runs to the page's end.
std::size_t tag_end(std::string_view html, std::size_t at) {
    for (;; ++at) {
        while (at < html.size() && html[at] != '>' && html[at] != '"' && html[at] != '\'')
            ++at;
        if (at >= html.size())
            return html.size();
        if (html[at] == '>')
            return at + 1;
        if (opens_value(html, at)) {
            at = html.find(html[at], at + 1);
            if (at == std::string_view::npos)
                return html.size();
        }
    }
}

// Where the end tag of the element `name` (lower case) begun before `at` starts, or the page's
// end: the contents of a hidden element are skipped unread.
std::size_t end_tag_at(std::string_view html, std::size_t at, std::string_view name) {
    while ((at = html.find("</", at)) != std::string_view::npos) {
        const std::string_view candidate = html.substr(at + 2, name.size());
        if (std::ranges::equal(candidate, name, {}, lower_ascii))
            return at;
        at += 2;
    }
    return html.size();
}

// The character references pages use most; others stay as written.
constexpr auto named_references = std::to_array<std::pair<std::string_view, char16_t>>({
    {"&amp;", u'&'},
    {"&lt;", u'<'},
    {"&gt;", u'>'},
    {"&quot;", u'"'},
    {"&apos;", u'\''},
    {"&nbsp;", no_break_space},
    {"&ldquo;", u'\u201C'},
    {"&rdquo;", u'\u201D'},
    {"&lsquo;", u'\u2018'},
    {"&rsquo;", u'\u2019'},
    {"&mdash;", u'\u2014'},
    {"&hellip;", u'\u2026'},
    {"&middot;", u'\u00B7'},
    {"&copy;", u'\u00A9'},
    {"&times;", u'\u00D7'},
});

constexpr char16_t replacement = 0xFFFD;

// The character of a numeric reference ("&#26376;", "&#x6708;") at the start of `text`, and the
// bytes it takes (0: none). Characters outside the BMP have no GBK form: U+FFFD.
std::size_t numeric_reference(std::string_view text, char16_t& unit) {
    if (!text.starts_with("&#"))
        return 0;
    const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
    const std::size_t digits_start = hex ? 3 : 2;
    std::size_t at = digits_start;
    unsigned long value = 0;
    for (; at < text.size() && at - digits_start < 8; ++at) {
        const char c = lower_ascii(text[at]);
        const int digit = c >= '0' && c <= '9'          ? c - '0'
                          : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                        : -1;
        if (digit < 0)
            break;
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    if (at == digits_start)
        return 0;
    const bool usable = value != 0 && value <= 0xFFFF && (value < 0xD800 || value > 0xDFFF);
    unit = usable ? static_cast<char16_t>(value) : replacement;
    return at < text.size() && text[at] == ';' ? at + 1 : at;
}

// The UTF-8 character at the start of `bytes` (not empty) and the bytes it takes; an invalid
// byte, or a sequence cut short, is one U+FFFD.
std::size_t utf8_character(std::string_view bytes, char32_t& character) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    character = replacement;
    if (length == 1 || lead < 0xC2 || lead > 0xF4)
        return 1;
    char32_t value = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size() || (byte(i) & 0xC0) != 0x80)
            return i;
        value = value << 6 | (byte(i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 1;
    character = value;
    return length;
}

class FactTextReader {
public:
    FactTextReader(std::string_view html, bool utf8)
        : html_(html), utf8_(utf8), tables_(gbk_tables()), writer_(html.size() / 2) {}

    Text read() {
        if (utf8_ && html_.starts_with("\xEF\xBB\xBF"))
            at_ = 3; // the byte-order mark is no character
        while (at_ < html_.size()) {
            const auto c = static_cast<unsigned char>(html_[at_]);
            if (c == '<')
                markup();
            else if (c == '&')
                reference();
            else if (c < 0x80)
                ascii_run();
            else
                non_ascii_run();
        }
        return writer_.take();
    }

private:
    // Plain ASCII text up to the next markup, reference or other character.
    void ascii_run() {
        while (at_ < html_.size()) {
            const char c = html_[at_];
            if (c == '<' || c == '&' || static_cast<unsigned char>(c) >= 0x80)
                return;
            if (is_white_space(c) || c == '\0') {
                if (c != '\0') // texts hold no NUL
                    writer_.white_space();
                ++at_;
                continue;
            }
            std::size_t end = at_ + 1;
            while (end < html_.size() && visible_ascii(html_[end]))
                ++end;
            writer_.visible(html_.substr(at_, end - at_));
            at_ = end;
        }
    }

    static bool visible_ascii(char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' ? byte < 0x80 && c != '<' && c != '&' : byte != 0 && !is_white_space(c);
    }

    // Characters from 0x80 on up to the next ASCII byte (most of a Chinese page's text), written
    // as one visible run: a no-break space among them is the space it shows as.
    void non_ascii_run() {
        std::array<char, 256> run;
        std::size_t used = 0;
        while (at_ < html_.size() && static_cast<unsigned char>(html_[at_]) >= 0x80) {
            const char16_t unit = utf8_ ? next_utf8_unit() : next_gbk_unit();
            if (unit == no_break_space)
                run[used++] = ' ';
            else
                used = static_cast<std::size_t>(
                    write_gbk_character(tables_, unit, run.data() + used) - run.data());
            if (used + 2 > run.size()) {
                writer_.visible(std::string_view(run.data(), used));
                used = 0;
            }
        }
        writer_.visible(std::string_view(run.data(), used));
    }

    char16_t next_utf8_unit() {
        // The common case inline: a character of three bytes (all of Chinese).
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(html_[at_ + i]); };
        if (at_ + 2 < html_.size() && (byte(0) & 0xF0) == 0xE0 && (byte(1) & 0xC0) == 0x80 &&
            (byte(2) & 0xC0) == 0x80) {
            const auto unit = static_cast<char16_t>((byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 |
                                                    (byte(2) & 0x3F));
            if (unit >= 0x800 && (unit < 0xD800 || unit > 0xDFFF)) {
                at_ += 3;
                return unit;
            }
        }
        char32_t character = replacement;
        at_ += utf8_character(html_.substr(at_), character);
        return character <= 0xFFFF ? static_cast<char16_t>(character) : replacement;
    }

    char16_t next_gbk_unit() {
        std::size_t length = 1;
        const char16_t unit = decode_gbk_character(tables_, html_, at_, length);
        at_ += length;
        return unit;
    }

    void reference() {
        const std::string_view rest = html_.substr(at_);
        for (const auto& [name, unit] : named_references) {
            if (rest.starts_with(name)) {
                writer_.character(tables_, unit);
                at_ += name.size();
                return;
            }
        }
        char16_t unit = replacement;
        const std::size_t taken = numeric_reference(rest, unit);
        if (taken == 0) {
            writer_.visible("&");
            ++at_;
            return;
        }
        writer_.character(tables_, unit);
        at_ += taken;
    }

    // At '<': a tag, a comment or other markup, or a '<' of the text.
    void markup() {
        const std::size_t next = at_ + 1;
        const std::string_view rest = html_.substr(next);
        if (rest.starts_with("!--")) {
            const std::size_t end = html_.find("-->", next + 3);
            at_ = end == std::string_view::npos ? html_.size() : end + 3;
            return;
        }
        const bool closing = rest.starts_with('/');
        const std::size_t name_start = next + (closing ? 1 : 0);
        if (name_start < html_.size() && is_ascii_letter(html_[name_start])) {
            tag(name_start, closing);
        } else if (closing || rest.starts_with('!') || rest.starts_with('?')) {
            at_ = tag_end(html_, next); // a doctype or other markup without text
        } else {
            writer_.visible("<");
            at_ = next;
        }
    }

    void tag(std::size_t name_start, bool closing) {
        std::size_t name_end = name_start;
        while (name_end < html_.size() && html_[name_end] != '>' && html_[name_end] != '/' &&
               !is_white_space(html_[name_end]))
            ++name_end;
        std::array<char, longest_tag_name> lower{};
        const std::size_t length = name_end - name_start;
        TagKind kind = TagKind::inline_tag;
        if (length <= lower.size()) {
            std::transform(html_.begin() + static_cast<std::ptrdiff_t>(name_start),
                           html_.begin() + static_cast<std::ptrdiff_t>(name_end), lower.begin(),
                           lower_ascii);
            kind = tag_kind(std::string_view(lower.data(), length));
        }
        at_ = tag_end(html_, name_end);
        switch (kind) {
        case TagKind::paragraph:
            writer_.block_edge(2);
            break;
        case TagKind::block:
            writer_.block_edge(1);
            break;
        case TagKind::line_break:
            writer_.hard_break();
            break;
        case TagKind::cell:
            if (!closing)
                writer_.white_space();
            break;
        case TagKind::hidden:
            if (!closing)
                at_ = end_tag_at(html_, at_, std::string_view(lower.data(), length));
            break;
        case TagKind::inline_tag:
            break;
        }
    }

    std::string_view html_;
    bool utf8_;
    const GbkTables& tables_;
    FactTextWriter writer_;
    std::size_t at_ = 0;
};

} // namespace

Text html_to_fact_text(std::string_view html, bool utf8) {
    return FactTextReader(html, utf8).read();
}
