#pragma once
// Regular expressions over GBK texts, matched by characters (so \uhhhh, [^\x20-\x7f] and
// [\u4e00-\u9fa5] work on GBK subjects); positions come back as 0-based GBK byte offsets.
// Indexes are 1-based. `.` never matches a line break. A bad pattern gives false, 0 and empty
// texts; an index outside the matches gives empty text. The work of one execution is bounded, so
// a hostile subject ends the matches found so far instead of running without end.
#include <memory>

#include "common/text/text.h"

class Regex {
public:
    Regex();
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Compiles `pattern` and executes it on `subject`. With `replace_quote_marker`, every "#引号"
    // in the pattern stands for a double quote. True when a match collection was obtained.
    bool regex_create(const Text& pattern, const Text& subject, bool case_sensitive = false,
                      bool multi_line = true, bool global = true,
                      bool replace_quote_marker = false);
    Text regex_pattern() const;
    // The subject with every match (or the first, without `global`) replaced; "$1" and "$&" as
    // usual. Empty when there is no valid pattern.
    Text regex_replace(const Text& subject, const Text& replacement) const;

    int regex_match_count() const;
    Text regex_match_text(int index, bool want_position = false, int* position = nullptr) const;
    Text regex_submatch(int match_index, int submatch_index, bool want_position = false,
                        int* position = nullptr) const;
    int regex_submatch_count() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
