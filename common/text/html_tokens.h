#pragma once
// Internal to common/text: a light HTML tokenizer that tells text from markup as the HTML
// tokenizer does (tags with quoted attributes, comments, raw-text elements such as script), so
// that text runs can be handled without building a tree.
#include <functional>
#include <string>

#include "common/text/text.h"

enum class HtmlTokenKind {
    text,      // character data (may hold character references)
    raw_text,  // the content of script, style, textarea, title and the like
    start_tag, // `name` lower case
    end_tag,   // `name` lower case
    markup     // comment, doctype, processing instruction, a broken tag
};

struct HtmlToken {
    HtmlTokenKind kind = HtmlTokenKind::text;
    std::string_view source; // the token's own bytes of the page
    std::string name;
};

// Calls `on_token` for every token of `html`, in order; the sources together are the whole page.
void for_each_html_token(std::string_view html,
                         const std::function<void(const HtmlToken&)>& on_token);
