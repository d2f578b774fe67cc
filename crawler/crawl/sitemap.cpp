/*
 * Pulls the loc URLs out of a sitemap body in one forward pass. parse_sitemap bounds the body,
 * unpacks gzip and hands the text to a Scanner, which goes from one "<" to the next. Text before a
 * tag joins the location in hand, while tags push and pop a stack of open elements that tells
 * whether a loc sits in the right parent. Closing that loc turns the gathered text into an entry,
 * so an unfinished one yields nothing.
 */
#include "crawler/crawl/sitemap.h"

#include <optional>

#include "common/net/url_parts.h"
#include "common/text/text.h"
#include "crawler/crawl/gzip_body.h"

namespace sitecrawler {

namespace {
// Deeper elements than this are not tracked; a sitemap has three levels.
constexpr std::size_t depth_limit = 64;
// The longest entity read ("&#x10FFFF;" is ten bytes).
constexpr std::size_t entity_limit = 10;

// Gives "image" for "image:loc" and an empty prefix for plain "loc", so unprefixed parent and
// child compare equal.
std::string_view prefix_of(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon);
}

std::string_view local_of(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Expects a valid code point, as entity_text checks before the call. For example 0xE9 takes two
// bytes: 0xC0 | 3 gives C3, and 0x80 | 0x29 gives A9.
void append_utf8(Text& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The bytes of the entity "&name;" (name without "&" and ";"), nothing for an unknown one.
std::optional<Text> entity_text(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    for (const auto& [entity, text] : named)
        if (name == entity)
            return Text(text);
    if (!name.starts_with('#') || name.size() < 2)
        return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    unsigned long code = 0;
    for (char c : digits) {
        const bool decimal = c >= '0' && c <= '9';
        const bool hex_letter = hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
        if (!decimal && !hex_letter)
            return std::nullopt;
        // OR with 0x20 folds a letter to lower case, so "F" gives 15. The sum cannot overflow:
        // decode_entities passes at most nine characters, hence eight decimal or seven hex digits.
        code = code * (hex ? 16 : 10) +
               static_cast<unsigned long>(decimal ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    // Refuses "#x" without digits, NUL, surrogate halves and values past the end of Unicode, none
    // of which has a valid UTF-8 form here.
    if (digits.empty() || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    Text out;
    append_utf8(out, code);
    return out;
}

// Decodes once from left to right and never rereads its output: "&amp;lt;" becomes "&lt;", not
// "<". An "&" that starts no known entity is copied as it stands.
Text decode_entities(std::string_view text) {
    Text out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Searched in the next few bytes only: a run of "&" without ";" stays linear.
        const std::size_t semicolon =
            text[i] == '&' ? text.substr(i, entity_limit + 1).find(';') : std::string_view::npos;
        if (semicolon != std::string_view::npos) {
            if (std::optional<Text> decoded = entity_text(text.substr(i + 1, semicolon - 1))) {
                out += *decoded;
                // Moves to the semicolon; the loop's own step then passes it.
                i += semicolon;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A "%" is kept, so escapes already present are not escaped twice: "/a b%20c" becomes
// "/a%20b%20c".
Text escaped_url(std::string_view text) {
    Text out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            append_percent_escape(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

// The scan of one document: element names (lower case, with their prefix) as they open and
// close, and the text of the <loc> in hand.
class Scanner {
public:
    explicit Scanner(SitemapEntries& result) : result_(result) {}

    void scan(std::string_view document) {
        std::size_t at = 0;
        while (at < document.size() && !full()) {
            const std::size_t open = document.find('<', at);
            if (open == std::string_view::npos)
                return;
            // Decoded piece by piece before joining, because CDATA text goes into the same
            // location undecoded.
            if (location_)
                location_->append(decode_entities(document.substr(at, open - at)));
            at = markup_end(document, open);
        }
    }

private:
    bool full() const { return result_.entries.size() >= sitemap_entry_limit; }

    // Reads the markup that begins at `open`; gives the position after it, or the document's
    // size when it is not closed (a cut document ends there).
    std::size_t markup_end(std::string_view document, std::size_t open) {
        const std::string_view rest = document.substr(open);
        if (rest.starts_with("<![CDATA[")) {
            // The search starts after the nine-byte opener and looks for the section's own end, so
            // "<" and ">" inside it do not count as markup.
            const std::size_t end = document.find("]]>", open + 9);
            if (end == std::string_view::npos)
                return document.size();
            if (location_)
                location_->append(document.substr(open + 9, end - open - 9));
            return end + 3;
        }
        if (rest.starts_with("<!--")) {
            const std::size_t end = document.find("-->", open + 4);
            return end == std::string_view::npos ? document.size() : end + 3;
        }
        const std::size_t close = document.find('>', open);
        if (close == std::string_view::npos)
            return document.size();
        // Declarations and processing instructions are passed over without touching the stack or
        // the location in hand.
        if (!rest.starts_with("<?") && !rest.starts_with("<!"))
            read_tag(document.substr(open + 1, close - open - 1));
        return close + 1;
    }

    void read_tag(std::string_view tag) {
        const bool closing = tag.starts_with('/');
        if (closing)
            tag.remove_prefix(1);
        // The name ends at a blank or slash, so "loc/" still reads as "loc". A closing tag has to
        // lose its leading slash first, or its name would come out empty.
        const Text name = to_lower_ascii(tag.substr(0, tag.find_first_of(" \t\r\n/")));
        if (closing)
            close_element(name);
        else
            open_element(name, tag.ends_with('/'));
    }

    void open_element(const Text& name, bool empty) {
        location_.reset(); // markup inside a <loc>: no URL
        // An empty element has no closing tag to pop it, so it must not go on the stack.
        if (empty)
            return;
        // The new name is not pushed yet, so the top of the stack is its parent.
        if (local_of(name) == "loc" && !open_.empty() &&
            prefix_of(name) == prefix_of(open_.back())) {
            const std::string_view parent = local_of(open_.back());
            if (parent == "url" || parent == "sitemap") {
                location_.emplace();
                in_sitemap_ = parent == "sitemap";
            }
        }
        if (open_.size() < depth_limit)
            open_.push_back(name);
    }

    // Only a loc that is itself innermost gives an entry; if its url closes first, the text is
    // dropped. The stack is then cut back to the nearest element of that name, unclosed children
    // included: urlset, url, loc becomes urlset. A closing tag that matches nothing leaves the
    // stack alone.
    void close_element(const Text& name) {
        if (location_ && !open_.empty() && open_.back() == name)
            add_entry(trim_spaces(*location_));
        location_.reset();
        for (std::size_t i = open_.size(); i-- > 0;) {
            if (open_[i] == name) {
                open_.resize(i);
                return;
            }
        }
    }

    void add_entry(std::string_view location) {
        if (web_scheme_of(location) == WebScheme::none)
            return;
        result_.entries.push_back({escaped_url(location), in_sitemap_});
        if (full())
            result_.cut_short = true;
    }

    SitemapEntries& result_;
    std::vector<Text> open_;
    // Holds a value only inside an accepted loc; while it is empty, text is skipped.
    std::optional<Text> location_;
    // Set when a loc is accepted and meaningful only while location_ holds a value.
    bool in_sitemap_ = false;
};
} // namespace

SitemapEntries parse_sitemap(const Bytes& body) {
    SitemapEntries result;
    std::string_view document = body;
    if (document.size() > sitemap_size_limit) {
        document = document.substr(0, sitemap_size_limit);
        result.cut_short = true;
    }
    // Declared outside the branch because document may view its bytes until the scan is over.
    GunzipResult content;
    if (is_gzip(document)) {
        content = gunzip(document, sitemap_size_limit);
        // Keeps a cut noted above; whatever was decompressed is still scanned.
        result.cut_short = result.cut_short || !content.complete;
        document = content.content;
    }
    Scanner(result).scan(document);
    return result;
}

} // namespace sitecrawler
