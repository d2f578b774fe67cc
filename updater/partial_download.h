#pragma once
// What is kept beside a partial download, so that a later start of `update` can resume it: the
// validator (ETag, else Last-Modified) and the total size of the response that began the file,
// in "~~X.info" beside "~~X.tmp". Without a validator a resume could splice another version of
// the file onto the old bytes, so such a file is started again from 0.
#include <filesystem>
#include <string>

#include "updater/download.h"

namespace updater {

std::filesystem::path partial_info_file(const std::filesystem::path& temp_file);

// Writes the info of `state` beside its temporary file (a new file renamed over the old one, so
// that a kill leaves either the old info or the new). False on failure.
bool save_partial_info(const DownloadState& state);

// Takes up what an earlier start left at state.temp_file: keeps the file and reads its validator
// and total when the info names both and the file is not longer than the total; otherwise removes
// the file and its info.
void adopt_partial_download(DownloadState& state);

// Removes the temporary file and its info.
void remove_partial_download(const std::filesystem::path& temp_file);

} // namespace updater
