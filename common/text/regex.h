#pragma once
// Regular expressions over GBK texts, matched by characters (so \uhhhh, [^\x20-\x7f] and
// [\u4e00-\u9fa5] work on GBK subjects); positions come back as 0-based GBK byte offsets.
// Indexes are 1-based. `.` never matches a line break: as in the Windows object it stops at \n
// only, so a \r before \n is still an ordinary character. Without multi-line, `$` is the very
// end of the subject. \uhhhh, \xhh and unset back-references mean what they mean in JavaScript.
// A bad pattern gives false, 0 and empty texts; an index outside the matches (or a group that
// took no part) gives empty text and position -1. An empty match moves the search on by one
// character. The work of one match call is bounded (PCRE2 match, depth and heap limits; a JIT
// stack of at most 1 MB), so a hostile subject ends the matches found so far instead of running
// without end.
#include <memory>

#include "common/text/text.h"

// How a pattern is read and run. The defaults are the ones nearly every caller wants.
struct RegexOptions {
    bool case_sensitive = false;
    bool multi_line = true; // `^` and `$` at every line
    bool global = true;     // every match, not only the first
    // Every "#引号" in the pattern stands for a double quote.
    bool replace_quote_marker = false;
};

class Regex {
public:
    Regex();
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Compiles `pattern` and executes it on `subject`. True when a match collection was
    // obtained.
    bool regex_create(const Text& pattern, const Text& subject, RegexOptions options = {});
    Text regex_pattern() const;
    // The subject with every match (or the first, without `global`) replaced; "$1" and "$&" as
    // usual. Empty when there is no valid pattern.
    Text regex_replace(const Text& subject, const Text& replacement) const;

    int regex_match_count() const;
    Text regex_match_text(int index, bool want_position = false, int* position = nullptr) const;
    Text regex_submatch(int match_index, int submatch_index, bool want_position = false,
                        int* position = nullptr) const;
    // The number of groups of the pattern as the first match has them; 0 without a match.
    int regex_submatch_count() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// One pattern compiled once for many subjects (the crawl matches every page against the same
// one). A pattern that does not compile, or none, matches nothing.
class RegexPattern {
public:
    RegexPattern();
    explicit RegexPattern(const Text& pattern, RegexOptions options = {});
    ~RegexPattern();
    RegexPattern(RegexPattern&&) noexcept;
    RegexPattern& operator=(RegexPattern&&) noexcept;

    bool compiled() const;
    // Whether it matches anywhere in `subject` (GBK).
    bool found_in(std::string_view subject) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};
