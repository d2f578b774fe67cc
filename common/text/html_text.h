#pragma once
#include "common/text/text.h"

// HTML (GBK) to plain text (GBK) as a browser's innerText gives it: block elements and <br> break
// lines, script and style are dropped, white space collapses.
// In detail: the HTML is parsed as the content of a body element (an HTML5 parser, so broken
// markup is mended as a browser mends it). Lines end in "\r\n"; <br> is one line break, a block
// element (div, h1, li, tr, ...) starts and ends a line, a paragraph leaves an empty line around
// it; table cells of a row are separated by a tab. Nothing of script, style, noscript, template,
// title, iframe, object and textarea appears, nor comments. Outside <pre> runs of white space
// become one space and vanish at line ends. Character references are decoded; a no-break space
// becomes a space; characters without a GBK form become '?'.
Text html_to_text(std::string_view html);
// The same for a UTF-8 page (the text still GBK), which then goes to the parser unconverted.
Text utf8_html_to_text(std::string_view utf8);
