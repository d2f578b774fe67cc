#pragma once
// What --merge says of each bundle (GBK).
#include <filesystem>

#include "common/text/text.h"
#include "crawler/store/run_bundle.h"

namespace sitecrawler {

// "已合并：FILE（新增N次采集，已有M次）", or why the bundle could not join the history.
Text bundle_merge_message(const std::filesystem::path& file, const BundleOutcome& outcome);

} // namespace sitecrawler
