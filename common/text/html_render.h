#pragma once
// Internal to common/text: what the HTML to text conversion shares between its two renderers
// (the tree of the HTML parser, and the plain token walk for pages too deeply nested for it):
// how elements show, and the writer that collapses white space and places line breaks.
#include <gumbo.h>

#include <algorithm>
#include <string>
#include <string_view>

// Line breaks are written as the Windows text of the system has them.
inline const std::string line_break = "\r\n";

inline bool is_skipped(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_TEXTAREA:
        return true;
    default:
        return false;
    }
}

inline bool is_block(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIR:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_BODY:
        return true;
    default:
        return false;
    }
}

inline bool keeps_white_space(GumboTag tag) {
    return tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_TEXTAREA || tag == GUMBO_TAG_LISTING ||
           tag == GUMBO_TAG_PLAINTEXT || tag == GUMBO_TAG_XMP;
}

inline bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Collects the rendered text: white space collapses to one space, blocks ask for line breaks
// that only appear between pieces of text (never at the start or the end).
class TextWriter {
public:
    void text(std::string_view utf8, bool keep_white_space) {
        std::size_t at = 0;
        while (at < utf8.size()) {
            const char c = utf8[at];
            if (keep_white_space && (c == '\n' || c == '\r')) {
                at += c == '\r' && utf8.substr(at + 1).starts_with('\n') ? 2 : 1;
                hard_break();
            } else if (c == '\0') {
                ++at; // a parser drops it too; texts hold no NUL
            } else if (!keep_white_space && is_white_space(c)) {
                pending_space_ = true;
                ++at;
            } else {
                std::size_t end = at + 1;
                while (end < utf8.size() && !ends_visible_run(utf8[end], keep_white_space))
                    ++end;
                visible(utf8.substr(at, end - at));
                at = end;
            }
        }
    }

    // A block edge: at least `count` line breaks before the next text.
    void block_edge(int count) {
        pending_breaks_ = std::max(pending_breaks_, count);
        pending_space_ = false;
    }

    void hard_break() {
        flush_breaks();
        out_ += line_break;
        at_line_start_ = true;
        pending_space_ = false;
    }

    void tab() {
        flush_breaks();
        out_ += '\t';
        at_line_start_ = true; // a space after a cell separator is not shown either
        pending_space_ = false;
    }

    std::string take() { return std::move(out_); }

private:
    void flush_breaks() {
        if (pending_breaks_ > 0 && !out_.empty()) {
            for (int i = 0; i < pending_breaks_; ++i)
                out_ += line_break;
            at_line_start_ = true;
        }
        pending_breaks_ = 0;
    }

    static bool ends_visible_run(char c, bool keep_white_space) {
        if (static_cast<unsigned char>(c) > ' ') // most bytes: letters, and all of Chinese text
            return false;
        return c == '\0' || (keep_white_space ? c == '\n' || c == '\r' : is_white_space(c));
    }

    void visible(std::string_view run) {
        flush_breaks();
        if (pending_space_ && !at_line_start_ && !out_.empty())
            out_ += ' ';
        pending_space_ = false;
        at_line_start_ = false;
        out_ += run;
    }

    std::string out_;
    int pending_breaks_ = 0;
    bool pending_space_ = false;
    bool at_line_start_ = true;
};

// The page rendered from its tokens alone, without a tree: for pages nested too deeply for the
// parser. Knows the common character references only.
std::string render_tokens(std::string_view utf8);
