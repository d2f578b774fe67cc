#pragma once
// The text of a page as the crawl's page facts need it (its hash, simhash, characters and words,
// the missing page's phrases), read in one pass over the page's bytes without an HTML parser:
// several times cheaper than html_to_text, which the crawl would otherwise run on every page.
// The text is html_to_text's for well-formed markup: tags dropped, the contents of script,
// style, noscript, template, title, iframe, object and textarea and comments skipped, the common
// character references decoded, white space collapsed, blocks and <br> breaking lines ("\r\n",
// an empty line around a paragraph). Broken markup is not mended, table cells are separated by
// a space, <pre> keeps no white space and unknown references stay as written.
#include "common/text/text.h"

// The text (GBK) of the HTML page `html`, whose bytes are UTF-8 or else GBK. Characters without
// a GBK form become '?'. Linear in the page's size; the text is at most twice as long.
Text html_to_fact_text(std::string_view html, bool utf8);
