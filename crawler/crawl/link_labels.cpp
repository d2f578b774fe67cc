#include "crawler/crawl/link_labels.h"

#include <algorithm>
#include <optional>

#include "common/text/charset.h"
#include "common/text/html_attribute.h"

namespace sitecrawler {

namespace {
// How far after its tag an anchor's "</a>" is looked for: a page that never closes a link must
// not make every link read the rest of the page.
constexpr std::size_t anchor_search_bytes = 4096;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where `part` (lower case) starts in `text` from `from` on, whatever the case of `text`.
std::size_t find_lower(std::string_view text, std::string_view part, std::size_t from = 0) {
    const bool letter = part.front() >= 'a' && part.front() <= 'z';
    for (std::size_t at = from; at + part.size() <= text.size(); ++at) {
        if (!letter) { // "</a": the library's search for its first byte
            at = text.find(part.front(), at);
            if (at == std::string_view::npos || at + part.size() > text.size())
                return std::string_view::npos;
        }
        std::size_t i = 0;
        while (i < part.size() && lower(text[at + i]) == part[i])
            ++i;
        if (i == part.size())
            return at;
    }
    return std::string_view::npos;
}

// The href of a tag as the href pattern reads it: "href", spaces, "=", spaces, a quote, then
// everything up to the next quote of either kind on the same line.
std::optional<std::string_view> href_of(std::string_view tag) {
    for (std::size_t at = tag.find("href"); at != std::string_view::npos;
         at = tag.find("href", at + 1)) {
        std::size_t i = at + 4;
        while (i < tag.size() && tag[i] == ' ')
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && tag[i] == ' ')
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            continue;
        std::size_t end = i + 1;
        while (end < tag.size() && tag[end] != '"' && tag[end] != '\'' && tag[end] != '\n')
            ++end;
        if (end < tag.size() && tag[end] != '\n')
            return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

// Whether a rel attribute of the tag names nofollow (any case).
bool has_nofollow(std::string_view tag) {
    for (std::size_t at = find_lower(tag, "rel"); at != std::string_view::npos;
         at = find_lower(tag, "rel", at + 3)) {
        if (at == 0 || !is_space(tag[at - 1]))
            continue;
        std::size_t i = at + 3;
        while (i < tag.size() && is_space(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && is_space(tag[i]))
            ++i;
        const char quote = i < tag.size() && (tag[i] == '"' || tag[i] == '\'') ? tag[i] : 0;
        const std::size_t begin = quote ? i + 1 : i;
        const std::size_t end =
            quote ? tag.find(quote, begin) : tag.find_first_of(" \t\r\n\f>", begin);
        return find_lower(tag.substr(begin, end == std::string_view::npos ? end : end - begin),
                          "nofollow") != std::string_view::npos;
    }
    return false;
}

bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool is_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = byte < 0x80           ? 1
                                   : (byte >> 5) == 0x6  ? 2
                                   : (byte >> 4) == 0xE  ? 3
                                   : (byte >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || at + length > text.size())
            return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

// Cut after `characters` GBK characters (a byte from 0x81 on starts a two-byte one).
Text cut_gbk(Text text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < text.size() && count < characters; ++count)
        at += static_cast<unsigned char>(text[at]) >= 0x81 ? 2 : 1;
    if (at < text.size())
        text.resize(at);
    return text;
}

// The text between the tags of `html`, each run of white space (and each tag) one space, trimmed.
Text plain_anchor(std::string_view html) {
    Text text;
    bool space = false;
    for (std::size_t at = 0; at < html.size(); ++at) {
        if (html[at] == '<') {
            const std::size_t end = html.find('>', at);
            at = end == std::string_view::npos ? html.size() : end;
            space = true;
        } else if (is_space(html[at])) {
            space = true;
        } else {
            if (space && !text.empty())
                text += ' ';
            space = false;
            text += html[at];
        }
    }
    return text;
}

// The anchor in GBK with its character references decoded ("&amp;" is "&").
Text anchor_text(std::string_view inner) {
    Text anchor = plain_anchor(inner);
    const bool has_reference = anchor.find('&') != Text::npos && anchor.find('"') == Text::npos;
    if (!has_reference)
        // Non-ASCII text that reads as UTF-8 is a UTF-8 page's (GBK text rarely does).
        return is_ascii(anchor) || !is_utf8(anchor) ? anchor : utf8_to_gbk(anchor);
    const std::string utf8 = is_utf8(anchor) ? anchor : gbk_to_utf8(anchor);
    return utf8_to_gbk(plain_anchor(decoded_attribute(utf8)));
}

LinkLabel label_of(std::string_view tag, std::string_view inner) {
    return {cut_gbk(anchor_text(inner), max_anchor_characters), has_nofollow(tag)};
}
} // namespace

// The tags are found from their hrefs, as the links are: a page holds far more tags than links.
std::unordered_map<std::string_view, LinkLabel> link_labels(std::string_view body) {
    std::unordered_map<std::string_view, LinkLabel> labels;
    std::size_t done = 0; // the end of the last tag read
    for (std::size_t at = body.find("href"); at != std::string_view::npos;
         at = body.find("href", std::max(at + 4, done))) {
        const std::size_t lt = body.rfind('<', at);
        if (lt == std::string_view::npos || lt + 2 >= at || lower(body[lt + 1]) != 'a' ||
            !is_space(body[lt + 2]) || body.substr(lt, at - lt).find('>') != std::string_view::npos)
            continue;
        const std::size_t tag_end = body.find('>', at);
        if (tag_end == std::string_view::npos)
            return labels;
        const std::string_view tag = body.substr(lt + 1, tag_end - lt - 1);
        done = tag_end;
        const std::optional<std::string_view> href = href_of(tag);
        if (!href)
            continue;
        const auto [label, first] = labels.try_emplace(*href);
        if (!first)
            continue;
        const std::string_view after = body.substr(tag_end + 1, anchor_search_bytes);
        label->second = label_of(tag, after.substr(0, find_lower(after, "</a")));
    }
    return labels;
}

} // namespace sitecrawler
