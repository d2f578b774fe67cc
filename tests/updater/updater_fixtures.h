#pragma once
// Shared pieces of the updater tests: zip archives made on the spot, and
// observers that record what the updater reports.
#include <filesystem>
#include <string>
#include <vector>

#include "common/text/text.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "updater/update_procedure.h"

struct ZipEntry {
    std::string name;
    std::string content;
    unsigned mode = 0100644; // unix mode; 0120777 makes a symbolic link, a trailing "/" a folder
};

// The bytes of a zip archive holding `entries` in order.
std::string make_zip(const std::vector<ZipEntry>& entries);

std::string sha256_of(const std::string& bytes);
// `count` bytes that do not repeat in short cycles.
std::string pattern_bytes(std::size_t count);

// Everything the updater reports, in order (as UTF-8 for readable failures).
class RecordingView : public updater::UpdateView {
public:
    std::vector<std::string> statuses;
    std::vector<std::string> sizes;
    std::vector<updater::DownloadProgress> progress_reports;
    std::vector<std::string> messages; // "title|text"
    std::vector<bool> start_enabled;
    int resets = 0;
    bool finished = false;
    bool install_began = false;

    void status(updater::DownloadStatus status) override;
    void total_size(const Text& size) override;
    void progress(const updater::DownloadProgress& progress) override;
    void set_start_enabled(bool enabled) override { start_enabled.push_back(enabled); }
    void install_started() override { install_began = true; }
    void reset_progress() override { ++resets; }
    void show_message(updater::UpdateMessage message) override;
    void finish() override { finished = true; }
};
