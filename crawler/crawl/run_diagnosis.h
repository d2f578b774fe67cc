#pragma once
// The diagnosis of every URL of a run whose crawl recorded page facts (diagnosis.h), made when the
// crawl ends and kept beside the facts: read in table order, so that the earliest page of a text
// or title is its original.
#include "crawler/crawl/diagnosis.h"
#include "crawler/store/page_facts.h"

namespace sitecrawler {

class UrlStore;

// What the diagnosis reads of `url`'s recorded facts.
DiagnosisInput diagnosis_input(const Text& url, const PageFacts& facts);

// Diagnoses every page with facts and records each diagnosis in one write; false when the
// database could not be read or the write did not hold.
bool diagnose_run(UrlStore& store, DiagnosisSettings settings);

} // namespace sitecrawler
