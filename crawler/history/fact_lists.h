#pragma once
// The lists of the report drawn from the page facts of the run: pages that could be indexed but
// are not, broken links with their source pages, pages sharing a title and redirects. A run
// without facts (page_facts=0, or a history of an earlier version) has a sentence instead, and so
// has a list whose data the run lacks.
#include <string>

namespace sitecrawler {

struct ReportInput;

std::string fact_lists_html(const ReportInput& input);

} // namespace sitecrawler
