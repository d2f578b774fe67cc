#include "crawler/crawl/link_address.h"

#include "common/text/html_attribute.h"
#include "common/text/text.h"

namespace sitecrawler {

namespace {
// While the parser reads the value, each byte but printable ASCII (and the quote) stands in for
// itself as the private-use character U+E000 + byte: the text of the page is no UTF-8 the parser
// could keep, and the stand-ins are no letters, digits or "=", so a reference before one ends as
// before the byte. One parse per link, however its text and references alternate. (A reference
// to one of those 256 private-use characters, which no page means, comes back as that byte.)
constexpr unsigned stand_in_base = 0xE000;

bool is_kept_ascii(unsigned char byte) {
    return byte >= ' ' && byte < 0x7F && byte != '"';
}

std::string with_stand_ins(const Text& written) {
    std::string text;
    text.reserve(written.size());
    for (char c : written) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_kept_ascii(byte)) {
            text += c;
            continue;
        }
        const unsigned stand_in = stand_in_base + byte;
        text += static_cast<char>(0xE0 | (stand_in >> 12));
        text += static_cast<char>(0x80 | ((stand_in >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (stand_in & 0x3F));
    }
    return text;
}

// The stand-ins back as their bytes; the other characters beyond ASCII came from references.
Text without_stand_ins(std::string_view text) {
    Text out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            out += text[at];
        } else if (byte == 0xEE && at + 2 < text.size() &&
                   (static_cast<unsigned char>(text[at + 1]) & 0xFC) == 0x80) {
            const unsigned stand_in = 0xE000 |
                                      ((static_cast<unsigned char>(text[at + 1]) & 0x3F) << 6) |
                                      (static_cast<unsigned char>(text[at + 2]) & 0x3F);
            out += static_cast<char>(stand_in - stand_in_base);
            at += 2;
        } else {
            append_percent_escape(out, byte);
        }
    }
    return out;
}
} // namespace

Text decoded_link(const Text& written) {
    if (written.find('&') == Text::npos)
        return written;
    return without_stand_ins(decoded_attribute(with_stand_ins(written)));
}

} // namespace sitecrawler
