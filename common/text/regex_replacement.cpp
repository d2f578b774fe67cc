/*
 * Expands a replacement template for one match by copying literal runs and substituting each "$"
 * reference from the subject's byte offsets. It only appends, so a caller can build a whole result
 * in one output text.
 */
#include "common/text/regex_replacement.h"

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A group that took no part has begin -1 and so adds nothing.
void append_part(std::string_view subject, long begin, long end, Text& out) {
    if (begin >= 0 && end >= begin)
        out.append(
            subject.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

// The group number that `text` (after a "$") names, and how many digits it takes: two digits
// when that group exists, else one; 0 digits when none is named.
int group_reference(std::string_view text, int group_count, int& digits) {
    digits = 0;
    if (text.empty() || !is_digit(text[0]))
        return 0;
    if (text.size() > 1 && is_digit(text[1])) {
        // With 3 groups, "$12" is group 1 followed by a literal "2"; with 12 it is group 12. "$05"
        // names group 5 if it exists.
        const int two = (text[0] - '0') * 10 + (text[1] - '0');
        if (two >= 1 && two <= group_count) {
            digits = 2;
            return two;
        }
    }
    const int one = text[0] - '0';
    if (one >= 1 && one <= group_count)
        digits = 1;
    // The result counts only when `digits` is above 0; "$0" leaves it at 0.
    return one;
}

} // namespace

void append_replacement(std::string_view subject, MatchOffsets match, std::string_view replacement,
                        Text& out) {
    // The first pair is the whole match, so `match` must hold at least that one.
    const int group_count = static_cast<int>(match.size() / 2) - 1;
    std::size_t at = 0;
    while (at < replacement.size()) {
        const std::size_t dollar = replacement.find('$', at);
        if (dollar == std::string_view::npos || dollar + 1 == replacement.size()) {
            out.append(replacement.substr(at));
            return;
        }
        out.append(replacement.substr(at, dollar - at));
        const char next = replacement[dollar + 1];
        at = dollar + 2;
        int digits = 0;
        if (next == '$') {
            out.push_back('$');
        } else if (next == '&') {
            append_part(subject, match[0], match[1], out);
        } else if (next == '`') {
            append_part(subject, 0, match[0], out);
        } else if (next == '\'') {
            append_part(subject, match[1], static_cast<long>(subject.size()), out);
        } else if (const int group =
                       group_reference(replacement.substr(dollar + 1), group_count, digits);
                   digits > 0) {
            append_part(subject, match[2 * group], match[2 * group + 1], out);
            at = dollar + 1 + digits;
        } else {
            out.push_back('$');
            // Only the dollar is consumed, so the character after it is copied as ordinary text in
            // the next round.
            at = dollar + 1;
        }
    }
}
