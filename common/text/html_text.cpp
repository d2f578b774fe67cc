#include "common/text/html_text.h"

#include <gumbo.h>

#include <memory>
#include <vector>

#include "common/text/charset.h"

namespace {

const std::string line_break = "\r\n";
const std::string no_break_space_utf8 = "\xC2\xA0";

bool is_skipped(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_OBJECT:
        return true;
    default:
        return false;
    }
}

bool is_block(GumboTag tag) {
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

bool keeps_white_space(GumboTag tag) {
    return tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_TEXTAREA || tag == GUMBO_TAG_LISTING ||
           tag == GUMBO_TAG_PLAINTEXT || tag == GUMBO_TAG_XMP;
}

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Collects the rendered text: white space collapses to one space, blocks ask for line breaks
// that only appear between pieces of text (never at the start or the end).
class TextWriter {
public:
    void text(std::string_view utf8, bool keep_white_space) {
        for (std::size_t at = 0; at < utf8.size(); ++at) {
            const char c = utf8[at];
            if (keep_white_space && (c == '\n' || c == '\r')) {
                if (c == '\r' && at + 1 < utf8.size() && utf8[at + 1] == '\n')
                    ++at;
                hard_break();
            } else if (!keep_white_space && is_white_space(c)) {
                pending_space_ = true;
            } else {
                visible(c);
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

    void visible(char c) {
        flush_breaks();
        if (pending_space_ && !at_line_start_ && !out_.empty())
            out_ += ' ';
        pending_space_ = false;
        at_line_start_ = false;
        out_ += c;
    }

    std::string out_;
    int pending_breaks_ = 0;
    bool pending_space_ = false;
    bool at_line_start_ = true;
};

struct Step {
    const GumboNode* node;
    bool leaving;
};

bool is_cell(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT &&
           (node->v.element.tag == GUMBO_TAG_TD || node->v.element.tag == GUMBO_TAG_TH);
}

// A table cell after another cell of its row: the two are separated by a tab.
bool follows_cell(const GumboNode* node) {
    const GumboNode* row = node->parent;
    if (!is_cell(node) || !row || row->type != GUMBO_NODE_ELEMENT)
        return false;
    for (unsigned i = 0; i < node->index_within_parent && i < row->v.element.children.length; ++i)
        if (is_cell(static_cast<const GumboNode*>(row->v.element.children.data[i])))
            return true;
    return false;
}

void enter_element(const GumboNode* node, TextWriter& writer, int& keep_white_space) {
    const GumboTag tag = node->v.element.tag;
    if (tag == GUMBO_TAG_BR)
        writer.hard_break();
    else if (tag == GUMBO_TAG_P)
        writer.block_edge(2);
    else if (is_block(tag))
        writer.block_edge(1);
    if (follows_cell(node))
        writer.tab();
    if (keeps_white_space(tag))
        ++keep_white_space;
}

void leave_element(const GumboElement& element, TextWriter& writer, int& keep_white_space) {
    if (element.tag == GUMBO_TAG_P)
        writer.block_edge(2);
    else if (is_block(element.tag))
        writer.block_edge(1);
    if (keeps_white_space(element.tag))
        --keep_white_space;
}

// Walks the tree without recursion: a hostile page may nest elements without end.
std::string render(const GumboNode* root) {
    TextWriter writer;
    int keep_white_space = 0;
    std::vector<Step> steps{{root, false}};
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        const GumboNode* node = step.node;
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) {
            writer.text(node->v.text.text, keep_white_space > 0);
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
            continue; // comments, templates
        if (node->type == GUMBO_NODE_DOCUMENT) {
            for (unsigned i = node->v.document.children.length; i > 0; --i)
                steps.push_back(
                    {static_cast<const GumboNode*>(node->v.document.children.data[i - 1]), false});
            continue;
        }
        const GumboElement& element = node->v.element;
        if (step.leaving) {
            leave_element(element, writer, keep_white_space);
            continue;
        }
        if (is_skipped(element.tag))
            continue;
        enter_element(node, writer, keep_white_space);
        steps.push_back({node, true});
        for (unsigned i = element.children.length; i > 0; --i)
            steps.push_back({static_cast<const GumboNode*>(element.children.data[i - 1]), false});
    }
    return writer.take();
}

} // namespace

Text html_to_text(std::string_view html) {
    const std::string utf8 = gbk_to_utf8(html);
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0; // parse errors are of no use here and cost time
    // Parsed as the content of a body element, as setting a body's innerHTML does.
    options.fragment_context = GUMBO_TAG_BODY;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    GumboOutput* output = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
    if (!output)
        return {};
    std::string text = render(output->root);
    gumbo_destroy_output(&options, output);
    // A no-break space has no GBK form; it shows as the space it is.
    return utf8_to_gbk(replace_all(text, no_break_space_utf8, " "));
}
