#pragma once
// Each distinct query is sent once per run: articles of one site repeat text (a disclaimer, an
// author box, a template paragraph), and every repeat would cost a query and its wait. What an
// answered query read as is kept by its exact address; a failed one is not kept.
#include <optional>
#include <unordered_map>

#include "crawler/engine/engine_queries.h"

namespace sitecrawler {

template <class Reading> class AnswerCache {
public:
    // The reading of the query at `address`: kept from an earlier answer, else asked and read
    // now. Nothing when the query got no answer.
    template <class Read>
    std::optional<Reading> answer(EngineQueries& engine, const Text& address, QueryKind kind,
                                  bool reuse, Read read) {
        if (reuse) {
            if (const auto kept = readings_.find(address); kept != readings_.end()) {
                engine.note_saved();
                return kept->second;
            }
        }
        const std::optional<Text> page = engine.ask(address, kind);
        if (!page)
            return std::nullopt;
        Reading reading = read(*page);
        if (reuse)
            readings_.emplace(address, reading);
        return reading;
    }

private:
    std::unordered_map<Text, Reading> readings_;
};

} // namespace sitecrawler
