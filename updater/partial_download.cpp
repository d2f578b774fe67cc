#include "updater/partial_download.h"

#include <system_error>

#include "common/platform/atomic_file.h"
#include "common/platform/file_handle.h"
#include "updater/connection_pass.h"
#include "updater/temp_file.h"

namespace updater {

namespace {
namespace fs = std::filesystem;

constexpr std::size_t max_info_size = 1024; // an ETag or a date and a number; more is not ours

// The info's text; empty when it is missing, not a regular file of ours (a planted FIFO would
// block the read) or too long.
std::string read_info(const fs::path& info) {
    const FileHandle file = open_for_reading(info);
    const auto status = file.valid() ? file.status() : std::nullopt;
    if (!status || !status->regular || !status->owned_by_current_user() ||
        status->size > static_cast<std::int64_t>(max_info_size))
        return {};
    return file.read_to_end(max_info_size).value_or(std::string());
}

// "validator\ntotal\n" split into its two lines; false when it is not of that form.
bool split_info(const std::string& text, std::string& validator, std::string& total) {
    const std::size_t first = text.find('\n');
    if (first == std::string::npos || text.empty() || text.back() != '\n' ||
        text.find('\n', first + 1) != text.size() - 1)
        return false;
    validator = text.substr(0, first);
    total = text.substr(first + 1, text.size() - first - 2);
    return true;
}
} // namespace

fs::path partial_info_file(const fs::path& temp_file) {
    fs::path info = temp_file;
    return info.replace_extension(".info");
}

bool save_partial_info(const DownloadState& state) {
    const std::string text = state.validator + "\n" + state.total_size + "\n";
    // Owner-only, as the temporary file it describes.
    return target_replaced(replace_file_contents(partial_info_file(state.temp_file), text,
                                                 {.mode = 0600, .fixed_temporary_name = true}));
}

void adopt_partial_download(DownloadState& state) {
    const auto size = temp_file_size(state.temp_file);
    std::string validator;
    std::string total;
    const bool readable =
        size && split_info(read_info(partial_info_file(state.temp_file)), validator, total);
    if (readable && !validator.empty() && parse_total(total) > 0 && *size <= parse_total(total) &&
        reopen_temp_file(state.temp_file).valid()) {
        state.validator = validator;
        state.total_size = total;
        return;
    }
    remove_partial_download(state.temp_file);
    state.validator.clear();
    state.total_size.clear();
}

void remove_partial_download(const fs::path& temp_file) {
    std::error_code ignored;
    fs::remove(temp_file, ignored);
    fs::remove(partial_info_file(temp_file), ignored);
}

} // namespace updater
