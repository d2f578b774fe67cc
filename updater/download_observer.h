#pragma once
// What the download routine reports while it runs. The window, the headless runner and the tests
// each implement it; the routine itself knows no widgets.
#include <cstdint>

#include "common/text/text.h"

namespace updater {

struct DownloadProgress {
    std::int64_t downloaded = 0; // bytes in the temporary file
    int percent = 0;             // 0..100; 0 while the total is unknown
    Text downloaded_text;        // the downloaded label: decimal bytes
    Text speed_text;             // the speed label: KiB per second with two decimals
    Text remaining_text;         // the remaining label: whole seconds; empty while the speed is 0
};

// What the download is doing, as the status line shows it.
enum class DownloadStatus {
    connecting,    // a connection is being made
    connected,     // the server answered
    resumable,     // it answered a range request
    not_resumable, // it sent the whole file instead
    started,       // the body is being written
    finished,      // the whole file is in
};

class DownloadObserver {
public:
    virtual ~DownloadObserver() = default;
    virtual void status(DownloadStatus status) = 0;
    // The size label: the Content-Length text of the response that began the file.
    virtual void total_size(const Text& size) = 0;
    virtual void progress(const DownloadProgress& progress) = 0;
};

} // namespace updater
