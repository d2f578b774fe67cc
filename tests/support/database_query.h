#pragma once
// data.mdb looked into as a test (or a benchmark) checks what a run left: a statement of its own
// on a connection of its own, opened for reading only for each call, so that nothing of the
// program's store is in the way. Statements are GBK and the values come back as GBK text, as the
// program's own callers see them. A write transaction still open on the file is not seen.
#include <filesystem>
#include <functional>
#include <utility>

#include "common/text/text.h"

class DatabaseQuery {
public:
    explicit DatabaseQuery(std::filesystem::path db) : db_(std::move(db)) {}

    // The first column of the first row of `select` as a number: reals cut towards zero,
    // anything else 0 (no row, a statement that fails or writes too); -1 when the file cannot be
    // opened as a database.
    long long number(const Text& select) const;
    // Every record of `select` with its columns as text (NULL as empty text, integers in decimal,
    // reals in their shortest exact form) until `row` returns false. The rows are all read first:
    // `row` may write the file. False when the statement did not run to its end; only a single
    // statement that reads runs.
    bool rows(const Text& select, const std::function<bool(const TextList& columns)>& row) const;

private:
    std::filesystem::path db_;
};
