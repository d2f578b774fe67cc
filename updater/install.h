#pragma once
// Installing a downloaded archive into the program folder. The archive is checked against its
// SHA-256, written as "update.zip", extracted into a staging folder, and only when every entry is
// out does each replace its file by rename, under a journal (replacement.h): a failed
// replacement puts the old files back, and one cut short by a kill is finished or undone by the
// next start, so the old program is never lost. "update.zip" is removed however the install ends.
// The user's data.mdb and set.ini stay: the archive's copies are only added where the folder has
// none.
#include <filesystem>
#include <string>

#include "common/text/text.h"
#include "updater/archive_extract.h"
#include "updater/download.h"
#include "updater/replacement.h"

namespace updater {

// A download of exactly this length is the server's failure answer, not an archive.
constexpr std::int64_t failure_answer_length = 1308;

// The downloaded archive in the program folder, present only while an install runs.
inline constexpr char archive_file_name[] = "update.zip";

enum class InstallOutcome {
    failure_answer,      // exactly 1308 bytes
    nothing_returned,    // no data
    verification_failed, // SHA-256 differs; nothing in the program folder changed
    write_failed,        // "update.zip" could not be written; nothing changed
    extraction_failed,   // refused or broken archive, or a failed replacement
    installed,
    interrupted, // stopped by the test hook after a step; nothing was cleaned up ("update.zip" too)
};

struct InstallRequest {
    std::filesystem::path program_dir;
    Text name;          // the main program's file name; the archive must hold it
    std::string sha256; // expected digest, 64 lower-case hex digits
    ExtractLimits limits;
};

// Installs `download` (which may hold nothing). The downloaded file is removed in every case.
// `after_step` is the test hook of replacement.h.
InstallOutcome install_update(const InstallRequest& request, CompletedDownload& download,
                              const InstallStepHook& after_step = {});

} // namespace updater
