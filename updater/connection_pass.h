#pragma once
// One connection of the download: a request for "range:bytes=" + the bytes already in the
// temporary file, the decision on its answer, and the body appended to the file.
#include <atomic>
#include <cstdint>

#include "updater/download.h"
#include "updater/speed_meter.h"

namespace updater {

enum class PassEnd {
    finished,  // the body is complete
    renew,     // the time slice is over: the next connection resumes
    restart,   // the file was deleted (range ignored, another file, wrong range): from 0 again
    cancelled, // the cancel flag was raised
    failed,    // error status, transport failure, stall or a file that cannot be written
};

PassEnd run_connection_pass(const UpdateAddress& address, DownloadState& state,
                            const DownloadSettings& settings, DownloadObserver& observer,
                            const std::atomic<bool>& cancel, SpeedMeter& meter);

// The total size text as a number; 0 when it is not one.
std::int64_t parse_total(const Text& text);

} // namespace updater
