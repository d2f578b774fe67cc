#include "common/text/regex.h"

#include <algorithm>
#include <memory>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "common/text/charset.h"
#include "common/text/gbk_utf16.h"
#include "common/text/regex_replacement.h"

namespace {

// The bounds of one match call. On a hostile page a pattern with nested repeats (such as
// (\w+\s?)+$) makes the engine backtrack without end; at these bounds the call gives up and the
// execution ends with the matches found so far (10 million steps take some 25 ms). Ordinary
// patterns on ordinary pages stay far below them.
constexpr uint32_t match_limit = 10'000'000;
constexpr uint32_t depth_limit = 100'000;
constexpr uint32_t heap_limit_kib = 64 * 1024;
constexpr std::size_t jit_stack_start = 32 * 1024;
constexpr std::size_t jit_stack_max = 1024 * 1024;

struct CodeFree {
    void operator()(const pcre2_code* code) const {
        pcre2_code_free(const_cast<pcre2_code*>(code));
    }
};
struct MatchContextFree {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct JitStackFree {
    void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using Code = std::shared_ptr<const pcre2_code>;

// All matches of one execution: per match, begin/end pairs of the whole match and of every
// group (-1 for a group that took no part), first as UTF-16 unit offsets, then as GBK bytes.
struct Matches {
    std::vector<long> offsets;
    std::size_t pairs = 0; // per match: the groups and the whole match

    std::size_t count() const { return pairs == 0 ? 0 : offsets.size() / (2 * pairs); }
    MatchOffsets match(std::size_t index) const {
        return MatchOffsets(offsets).subspan(index * 2 * pairs, 2 * pairs);
    }
};

// The limits and the JIT stack of the calling thread's executions, made once per thread: a crawl
// runs the same few patterns on every page.
class MatchLimits {
public:
    MatchLimits() : context_(pcre2_match_context_create(nullptr)) {
        if (!context_)
            return;
        pcre2_set_match_limit(context_.get(), match_limit);
        pcre2_set_depth_limit(context_.get(), depth_limit);
        pcre2_set_heap_limit(context_.get(), heap_limit_kib);
        jit_stack_.reset(pcre2_jit_stack_create(jit_stack_start, jit_stack_max, nullptr));
        if (jit_stack_)
            pcre2_jit_stack_assign(context_.get(), nullptr, jit_stack_.get());
    }
    pcre2_match_context* context() const { return context_.get(); }

    static MatchLimits& of_this_thread() {
        thread_local MatchLimits limits;
        return limits;
    }

private:
    std::unique_ptr<pcre2_match_context, MatchContextFree> context_;
    std::unique_ptr<pcre2_jit_stack, JitStackFree> jit_stack_;
};

// Every match of `units` (only the first unless `global`), as unit offsets.
Matches find_all(const pcre2_code* code, std::u16string_view units, bool global) {
    Matches matches;
    pcre2_match_context* context = MatchLimits::of_this_thread().context();
    std::unique_ptr<pcre2_match_data, MatchDataFree> data(
        pcre2_match_data_create_from_pattern(code, nullptr));
    if (!context || !data)
        return matches;
    matches.pairs = pcre2_get_ovector_count(data.get());
    std::size_t from = 0;
    while (from <= units.size()) {
        const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(units.data()),
                                       units.size(), from, PCRE2_NO_UTF_CHECK, data.get(), context);
        if (result < 0) // no further match, or the bound of the work reached
            break;
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
        for (std::size_t i = 0; i < 2 * matches.pairs; ++i)
            matches.offsets.push_back(vector[i] == PCRE2_UNSET ? -1 : static_cast<long>(vector[i]));
        if (!global)
            break;
        // An empty match moves on by one character, as the Windows object does.
        from = vector[1] > vector[0] ? vector[1] : vector[1] + 1;
    }
    return matches;
}

Code compile(const Text& pattern, bool case_sensitive, bool multi_line) {
    const std::u16string units = gbk_to_utf16(pattern);
    // JavaScript-like escapes and back-references, as the Windows object reads them; `.` stops
    // only at \n (NEWLINE_LF), and without multi-line `$` is the very end.
    uint32_t options = PCRE2_UTF | PCRE2_NO_UTF_CHECK | PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF |
                       PCRE2_ALLOW_EMPTY_CLASS;
    options |= case_sensitive ? 0 : PCRE2_CASELESS;
    options |= multi_line ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (!context)
        return nullptr;
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE error_offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(units.data()), units.size(),
                                     options, &error, &error_offset, context);
    pcre2_compile_context_free(context);
    if (!code)
        return nullptr;
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE); // the interpreter runs when JIT cannot
    return Code(code, CodeFree());
}

// The last patterns compiled on this thread: the crawl and the analysis run the same ones on every
// page, and compiling (JIT included) costs more than matching a page.
Code compile_cached(const Text& pattern, bool case_sensitive, bool multi_line) {
    struct Entry {
        Text pattern;
        bool case_sensitive, multi_line;
        Code code;
    };
    constexpr std::size_t kept = 16;
    thread_local std::vector<Entry> cache;
    for (auto entry = cache.begin(); entry != cache.end(); ++entry) {
        if (entry->pattern == pattern && entry->case_sensitive == case_sensitive &&
            entry->multi_line == multi_line) {
            std::rotate(entry, entry + 1, cache.end()); // the most recent last
            return cache.back().code;
        }
    }
    Code code = compile(pattern, case_sensitive, multi_line);
    if (!code)
        return nullptr;
    if (cache.size() == kept)
        cache.erase(cache.begin());
    cache.push_back({pattern, case_sensitive, multi_line, code});
    return code;
}

Matches find_matches(const pcre2_code* code, std::string_view gbk, bool global) {
    const Utf16Subject subject = gbk_to_utf16_subject(gbk);
    Matches matches = find_all(code, subject.units, global);
    for (long& offset : matches.offsets) // unit offsets to GBK byte offsets
        if (offset >= 0)
            offset = static_cast<long>(subject.byte_offsets[static_cast<std::size_t>(offset)]);
    return matches;
}

Text part_of(const Text& subject, MatchOffsets match, std::size_t pair, bool want_position,
             int* position) {
    const bool present = 2 * pair + 1 < match.size() && match[2 * pair] >= 0;
    if (want_position && position)
        *position = present ? static_cast<int>(match[2 * pair]) : -1;
    if (!present)
        return {};
    return subject.substr(static_cast<std::size_t>(match[2 * pair]),
                          static_cast<std::size_t>(match[2 * pair + 1] - match[2 * pair]));
}

} // namespace

struct Regex::State {
    Code code;
    Text pattern;
    bool global = true;
    Text subject;
    Matches matches; // GBK byte offsets
};

Regex::Regex() : state_(std::make_unique<State>()) {}
Regex::~Regex() = default;

bool Regex::regex_create(const Text& pattern, const Text& subject, RegexOptions options) {
    state_ = std::make_unique<State>();
    // '#' is never the trail byte of a GBK character, so the marker is found whole.
    state_->pattern =
        options.replace_quote_marker ? replace_all(pattern, "#引号"_gbk, "\"") : pattern;
    state_->global = options.global;
    state_->code = compile_cached(state_->pattern, options.case_sensitive, options.multi_line);
    if (!state_->code)
        return false;
    state_->subject = subject;
    state_->matches = find_matches(state_->code.get(), subject, options.global);
    return true;
}

Text Regex::regex_pattern() const {
    return state_->pattern;
}

Text Regex::regex_replace(const Text& subject, const Text& replacement) const {
    if (!state_->code)
        return {};
    Text replaced;
    std::size_t copied = 0;
    const Matches matches = find_matches(state_->code.get(), subject, state_->global);
    for (std::size_t i = 0; i < matches.count(); ++i) {
        const MatchOffsets match = matches.match(i);
        const auto begin = static_cast<std::size_t>(match[0]);
        if (begin < copied)
            continue;
        replaced.append(subject, copied, begin - copied);
        append_replacement(subject, match, replacement, replaced);
        copied = static_cast<std::size_t>(match[1]);
    }
    replaced.append(subject, copied);
    return replaced;
}

int Regex::regex_match_count() const {
    return static_cast<int>(state_->matches.count());
}

Text Regex::regex_match_text(int index, bool want_position, int* position) const {
    if (index < 1 || index > regex_match_count()) {
        if (want_position && position)
            *position = -1;
        return {};
    }
    return part_of(state_->subject, state_->matches.match(static_cast<std::size_t>(index - 1)), 0,
                   want_position, position);
}

Text Regex::regex_submatch(int match_index, int submatch_index, bool want_position,
                           int* position) const {
    if (match_index < 1 || match_index > regex_match_count() || submatch_index < 1) {
        if (want_position && position)
            *position = -1;
        return {};
    }
    return part_of(state_->subject,
                   state_->matches.match(static_cast<std::size_t>(match_index - 1)),
                   static_cast<std::size_t>(submatch_index), want_position, position);
}

int Regex::regex_submatch_count() const {
    if (state_->matches.count() == 0)
        return 0;
    return static_cast<int>(state_->matches.pairs) - 1;
}

struct RegexPattern::Compiled {
    Code code;
};

RegexPattern::RegexPattern() = default;
RegexPattern::~RegexPattern() = default;
RegexPattern::RegexPattern(RegexPattern&&) noexcept = default;
RegexPattern& RegexPattern::operator=(RegexPattern&&) noexcept = default;

RegexPattern::RegexPattern(const Text& pattern, RegexOptions options) {
    if (Code code = compile(pattern, options.case_sensitive, options.multi_line))
        compiled_ = std::make_unique<Compiled>(Compiled{std::move(code)});
}

bool RegexPattern::compiled() const {
    return compiled_ != nullptr;
}

bool RegexPattern::found_in(std::string_view subject) const {
    return compiled_ && find_matches(compiled_->code.get(), subject, false).count() > 0;
}
