/*
 * Splits a page into consecutive slices in one forward pass, handing each to a callback without
 * building a tree. The main loop looks at the first bytes at its position, lets a helper find
 * where that construct ends, and resumes there, so every byte lands in exactly one token. A
 * complete start tag of a raw-text element triggers a second scan for its end tag, because markup
 * inside such content must not be tokenized. Constructs left unclosed run to the end of the page.
 */
#include "common/text/html_tokens.h"

namespace {

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool is_tag_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool is_raw_text_element(std::string_view name) {
    return name == "script" || name == "style" || name == "textarea" || name == "title" ||
           name == "xmp" || name == "iframe" || name == "noembed" || name == "noframes" ||
           name == "noscript" || name == "plaintext";
}

// The end of the comment that starts at `at` ("<!--"), past its closing "-->" or "--!>".
std::size_t comment_end(std::string_view html, std::size_t at) {
    const std::size_t body = at + 4;
    // The short forms "<!-->" and "<!--->" are complete comments; without these two checks the
    // search below would run on to a later "-->".
    if (html.substr(body).starts_with(">"))
        return body + 1;
    if (html.substr(body).starts_with("->"))
        return body + 2;
    // Advancing by one rather than two lets dashes overlap: in "--->" the first pair is followed
    // by '-', and the second pair closes the comment.
    for (std::size_t dash = html.find("--", body); dash != std::string_view::npos;
         dash = html.find("--", dash + 1)) {
        if (html.substr(dash + 2).starts_with(">"))
            return dash + 3;
        if (html.substr(dash + 2).starts_with("!>"))
            return dash + 4;
    }
    return html.size();
}

// The end of the tag whose name starts at `at`, past its '>', following the attribute states of
// the HTML tokenizer (so a '>' inside a quoted value does not end it). Sets the lower-case name.
std::size_t tag_end(std::string_view html, std::size_t at, std::string& name, bool& complete) {
    // The name is appended to, so the caller passes an empty string. `complete` turns true only at
    // a '>' outside a quoted value; running out of input leaves it false.
    complete = false;
    while (at < html.size() && !is_tag_space(html[at]) && html[at] != '/' && html[at] != '>')
        name.push_back(lower_ascii(html[at++]));
    while (at < html.size()) {
        const char c = html[at];
        if (c == '>') {
            complete = true;
            return at + 1;
        }
        if (is_tag_space(c) || c == '/') {
            ++at;
            continue;
        }
        // An attribute name (its first character may be '='), then perhaps a value.
        ++at;
        while (at < html.size() && !is_tag_space(html[at]) && html[at] != '/' && html[at] != '>' &&
               html[at] != '=')
            ++at;
        while (at < html.size() && is_tag_space(html[at]))
            ++at;
        // An attribute without a value: the outer loop goes on from here, with the next attribute,
        // a '/' or the closing '>'.
        if (at >= html.size() || html[at] != '=')
            continue;
        ++at;
        while (at < html.size() && is_tag_space(html[at]))
            ++at;
        if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
            const std::size_t close = html.find(html[at], at + 1);
            // A quote that is never closed swallows the rest of the page, and the tag stays
            // incomplete.
            at = close == std::string_view::npos ? html.size() : close + 1;
        } else {
            // '/' does not end an unquoted value, so href=/a/b is read as one value.
            while (at < html.size() && !is_tag_space(html[at]) && html[at] != '>')
                ++at;
        }
    }
    return html.size();
}

// Where the raw text of element `name` that starts at `at` ends: at its end tag, or the end.
std::size_t raw_text_end(std::string_view html, std::size_t at, const std::string& name) {
    if (name == "plaintext")
        return html.size();
    for (std::size_t open = html.find("</", at); open != std::string_view::npos;
         open = html.find("</", open + 2)) {
        // The byte after the name must end it, so "</scripts>" does not close a script element.
        // The size check comes first because it guards html[after].
        const std::size_t after = open + 2 + name.size();
        if (after <= html.size() && to_lower_ascii(html.substr(open + 2, name.size())) == name &&
            (after == html.size() || is_tag_space(html[after]) || html[after] == '/' ||
             html[after] == '>'))
            return open;
    }
    return html.size();
}

} // namespace

void for_each_html_token(std::string_view html,
                         const std::function<void(const HtmlToken&)>& on_token) {
    HtmlToken token;
    std::size_t at = 0;
    while (at < html.size()) {
        const std::size_t start = at;
        token.name.clear();
        token.kind = HtmlTokenKind::markup;
        const std::string_view rest = html.substr(at);
        if (rest[0] != '<' || rest.size() == 1 ||
            !(is_ascii_letter(rest[1]) || rest[1] == '/' || rest[1] == '!' || rest[1] == '?')) {
            // Text up to the next '<' that may open markup.
            token.kind = HtmlTokenKind::text;
            // Searching from at + 1 steps over a '<' that opens nothing, so the loop always
            // advances. "a < b<i>" gives the texts "a " and "< b", then the tag: one run of text
            // may arrive as several tokens.
            at = html.find('<', at + 1);
            at = at == std::string_view::npos ? html.size() : at;
        } else if (rest.starts_with("<!--")) {
            at = comment_end(html, at);
        } else if (rest[1] == '!' || rest[1] == '?' ||
                   (rest[1] == '/' && rest.size() > 2 && !is_ascii_letter(rest[2]))) {
            const std::size_t close = html.find('>', at);
            at = close == std::string_view::npos ? html.size() : close + 1;
        } else if (rest[1] == '/') {
            bool complete = false;
            at = tag_end(html, at + 2, token.name, complete);
            token.kind = complete ? HtmlTokenKind::end_tag : HtmlTokenKind::markup;
        } else {
            bool complete = false;
            at = tag_end(html, at + 1, token.name, complete);
            token.kind = complete ? HtmlTokenKind::start_tag : HtmlTokenKind::markup;
        }
        // The source is a view into `html`, and `token` is reused for the next round, so a
        // callback that keeps the name must copy it.
        token.source = html.substr(start, at - start);
        on_token(token);
        if (token.kind == HtmlTokenKind::start_tag && is_raw_text_element(token.name)) {
            const std::size_t end = raw_text_end(html, at, token.name);
            if (end > at) {
                HtmlToken raw{HtmlTokenKind::raw_text, html.substr(at, end - at), token.name};
                on_token(raw);
            }
            // The end tag itself is not consumed here; the next round reads it as an ordinary end
            // tag.
            at = end;
        }
    }
}
