#pragma once
// Internal to common/text: the page as it goes to the HTML parser. The parser spends most of its
// time on text, one character at a time, and on tags. So tags go to it without attributes,
// inline elements that only style text (a, b, span, img, ...) and comments not at all, and each
// run of plain text as a short placeholder: private-use characters around the run's number. The
// renderer puts the runs back. Text and line breaks come out the same, since the parser treats
// any text without white space at its ends alike and inline elements never break lines.
#include <string>
#include <vector>

#include "common/text/html_render.h"

struct CompactPage {
    std::string html;
    std::vector<std::string> runs;
    int deepest_nesting = 0; // of the elements kept, counted roughly over the tags
};

CompactPage compact_page(std::string_view utf8);

// Writes a text node of the compacted page, putting back the runs its placeholders stand for.
void write_compact_text(std::string_view text, const std::vector<std::string>& runs,
                        bool keep_white_space, TextWriter& writer);
