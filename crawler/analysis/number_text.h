#pragma once
// Numbers as the result table and the analysis progress show them.
#include "common/text/text.h"

namespace sitecrawler {

// `value` rounded to `places` decimal places, without trailing zeros ("0.6667", "1", "0.5").
Text decimal_text(double value, int places);

// done / total rounded to 4 places, times 100, with "%": 1 of 3 gives "33.33%".
Text percent_text(long long done, long long total);

// The number at the start of `text` (after spaces); 0 when there is none.
long long leading_number(const Text& text);

} // namespace sitecrawler
