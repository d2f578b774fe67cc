/*
 * Turns the stored result rows into the list that is shown and exported. The column table decides
 * for each cell whether it joins the visible row or the file-only cells, and dates are rewritten
 * on the way. A separate check tells whether the stored rows belong to a finished run.
 */
#include "crawler/analysis/result_table.h"

#include <optional>

#include "common/text/charset.h"
#include "common/text/time_text.h"
#include "crawler/results/result_columns.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
// A date as the analysis may write it ("2024年5月3日") shown as "2024-05-03".
Text shown_date(const Text& value) {
    // A value without 年 is returned as it is, and so is one that fails to parse or format below,
    // so a cell never loses its text here.
    if (value.find("年"_gbk) == Text::npos)
        return value;
    const std::optional<DateTime> date = parse_date_time(value);
    if (!date)
        return value;
    Text shown = 时间_到文本(*date, time_layout_date);
    return shown.empty() ? value : shown;
}
} // namespace

run_event::ResultList read_result_list(UrlStore& store) {
    const std::vector<ResultColumn>& columns = result_columns();
    run_event::ResultList list;
    for (const ResultColumn& column : columns) {
        if (column.place == ColumnPlace::list) {
            list.titles.push_back(column_title(column));
            list.widths.push_back(column.width);
        } else {
            list.file_titles.push_back(column_title(column));
        }
    }
    store.results().read_result_rows([&](TextList cells) {
        TextList& row = list.rows.emplace_back();
        TextList& file_cells = list.file_cells.emplace_back();
        // cells[k] belongs to columns[k], so the cells must come in the order of result_columns(),
        // with a place held even for the row number.
        for (std::size_t k = 0; k < columns.size(); ++k) {
            // The row was appended above, so rows.size() is already its number: 1 for the first.
            Text cell = columns[k].source == ColumnSource::row_number
                            ? std::to_string(list.rows.size())
                        : columns[k].kind == ColumnKind::date ? shown_date(cells[k])
                                                              : std::move(cells[k]);
            (columns[k].place == ColumnPlace::list ? row : file_cells).push_back(std::move(cell));
        }
    });
    return list;
}

bool holds_finished_run(UrlStore& store) {
    if (const std::optional<RunRecord> record = store.journal().recorded_run())
        return record->finished();
    return store.results().holds_results();
}

} // namespace sitecrawler
