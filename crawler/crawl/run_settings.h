#pragma once
// Settings of a run, read from section "settings" of set.ini when the run starts.
#include <filesystem>

#include "common/platform/wait.h"
#include "common/text/text.h"

struct RunSettings {
    Text search_results_page = "https://www.baidu.com";
    Text redirecting_results_host = "weibo.com";
    WaitRange index_wait{1000, 2000};  // after every index query
    WaitRange piece_wait{500, 1500};   // after every sentence query of the originality check
    WaitRange link_retry_wait{1, 500}; // between empty answers of a crawled page
};

// Missing or malformed keys keep their defaults.
RunSettings load_run_settings(const std::filesystem::path& ini);
