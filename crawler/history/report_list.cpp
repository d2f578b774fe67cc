#include "crawler/history/report_list.h"

namespace sitecrawler {

std::string left_out(std::size_t total) {
    return total > most_list_rows
               ? "<p>另有 " + std::to_string(total - most_list_rows) + " 条未列出。</p>\n"
               : "";
}

std::string heading(ColumnId id) {
    return "<th>" + std::string(result_column(id).title) + "</th>";
}

} // namespace sitecrawler
