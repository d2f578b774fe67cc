#include "common/text/html_text.h"

#include <gumbo.h>

#include <memory>
#include <string>
#include <vector>

#include "common/text/charset.h"
#include "common/text/html_compact.h"
#include "common/text/html_render.h"

namespace {

const std::string no_break_space_utf8 = "\xC2\xA0";

// Deeper than this (counted roughly over the tags), the parser's checks of open elements make
// it slow, so the page is rendered from its tokens instead.
constexpr int deepest_nesting_parsed = 1000;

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
std::string render(const GumboNode* root, const std::vector<std::string>& runs) {
    TextWriter writer;
    int keep_white_space = 0;
    std::vector<Step> steps{{root, false}};
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        const GumboNode* node = step.node;
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) {
            write_compact_text(node->v.text.text, runs, keep_white_space > 0, writer);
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

// Bump allocation for the parser's many small blocks, all released at once with the tree. The
// parser's own frees are no-ops, so what it gives back is not reused: some 30 bytes for every
// byte it parses (about 1 MB for an article page), instead of its many calls of malloc and free.
class ParserArena {
public:
    static void* allocate(void* arena, std::size_t size) {
        return static_cast<ParserArena*>(arena)->take(size);
    }
    static void release(void*, void*) {}

private:
    static constexpr std::size_t block_size = 64 * 1024;

    void* take(std::size_t size) {
        size = (size + 15) & ~std::size_t{15};
        if (size > left_) {
            const std::size_t block = std::max(size, block_size);
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
            next_ = blocks_.back().get();
            left_ = block;
        }
        void* taken = next_;
        next_ += size, left_ -= size;
        return taken;
    }

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

// The page as a tree of the HTML parser, rendered.
std::string render_parsed(const CompactPage& page) {
    ParserArena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = ParserArena::allocate;
    options.deallocator = ParserArena::release;
    options.userdata = &arena;
    options.max_errors = 0; // parse errors are of no use here and cost time
    // Parsed as the content of a body element, as setting a body's innerHTML does.
    options.fragment_context = GUMBO_TAG_BODY;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    GumboOutput* output = gumbo_parse_with_options(&options, page.html.data(), page.html.size());
    if (!output)
        return {};
    std::string text = render(output->root, page.runs);
    gumbo_destroy_output(&options, output);
    return text;
}

} // namespace

Text html_to_text(std::string_view html) {
    return utf8_html_to_text(gbk_to_utf8(html));
}

Text utf8_html_to_text(std::string_view utf8) {
    const CompactPage page = compact_page(utf8);
    const std::string text =
        page.deepest_nesting > deepest_nesting_parsed ? render_tokens(utf8) : render_parsed(page);
    // A no-break space has no GBK form; it shows as the space it is.
    return utf8_to_gbk(replace_all(text, no_break_space_utf8, " "));
}
