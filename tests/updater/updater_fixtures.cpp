#include "tests/updater/updater_fixtures.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <zip.h>

#include "common/text/charset.h"
#include "updater/sha256.h"
#include "updater/window/update_texts.h"

using namespace updater;

std::string make_zip(const std::vector<ZipEntry>& entries) {
    TempFolder folder;
    const auto file = folder / "made.zip";
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open");
    for (const auto& entry : entries) {
        zip_int64_t index = 0;
        if (!entry.name.empty() && entry.name.back() == '/') {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source =
                zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        }
        if (index < 0)
            throw std::runtime_error("zip_file_add");
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                         ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(entry.mode) << 16);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close");
    return read_whole_file(file);
}

std::string sha256_of(const std::string& bytes) {
    TempFolder folder;
    write_whole_file(folder / "bytes", bytes);
    return sha256_of_file(folder / "bytes");
}

std::string pattern_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::mt19937 random(7);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

void RecordingView::status(DownloadStatus status) {
    statuses.push_back(gbk_to_utf8(status_text(status)));
}
void RecordingView::total_size(const Text& size) {
    sizes.push_back(size);
}
void RecordingView::progress(const DownloadProgress& progress) {
    progress_reports.push_back(progress);
}
void RecordingView::show_message(UpdateMessage message) {
    const MessageText shown = message_text(message);
    messages.push_back(gbk_to_utf8(shown.title) + "|" + gbk_to_utf8(shown.text));
}
