#include "common/text/html_attribute.h"

#include <gumbo.h>

#include <memory>

namespace {
struct OutputDeleter {
    void operator()(GumboOutput* output) const {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
};

const GumboNode* first_element(const GumboNode* node, GumboTag tag) {
    if (node->type != GUMBO_NODE_ELEMENT)
        return nullptr;
    if (node->v.element.tag == tag)
        return node;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        if (const GumboNode* found = first_element(static_cast<GumboNode*>(children.data[i]), tag))
            return found;
    return nullptr;
}
} // namespace

// The parser's own reading of a one-element page: its references table and attribute rules are
// the ones of the HTML standard, which a hand-written table would only approximate.
std::string decoded_attribute(std::string_view written) {
    if (written.find('&') == std::string_view::npos || written.find('"') != std::string_view::npos)
        return std::string(written);
    const std::string page = "<a href=\"" + std::string(written) + "\">";
    const std::unique_ptr<GumboOutput, OutputDeleter> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size()));
    const GumboNode* link = output ? first_element(output->root, GUMBO_TAG_A) : nullptr;
    const GumboAttribute* href =
        link ? gumbo_get_attribute(&link->v.element.attributes, "href") : nullptr;
    return href ? std::string(href->value) : std::string(written);
}
