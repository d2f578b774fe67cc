#include "updater/window/headless_update.h"

#include <cstdio>

#include "common/platform/program_dir.h"
#include "common/text/charset.h"
#include "updater/update_procedure.h"
#include "updater/window/update_texts.h"

namespace updater {

namespace {
class ConsoleView : public UpdateView {
public:
    void status(DownloadStatus status) override { print(status_text(status)); }
    void total_size(const Text& size) override {
        if (size != shown_size_)
            print("文件大小："_gbk + size);
        shown_size_ = size;
    }
    void progress(const DownloadProgress&) override {}
    void set_start_enabled(bool) override {}
    void install_started() override {}
    void reset_progress() override {}
    void show_message(UpdateMessage message) override {
        const MessageText shown = message_text(message);
        print(shown.title.empty() ? shown.text : shown.title + "："_gbk + shown.text);
    }
    void finish() override {}

private:
    static void print(const Text& gbk) {
        const std::string utf8 = gbk_to_utf8(gbk);
        std::fprintf(stdout, "%s\n", utf8.c_str());
        std::fflush(stdout);
    }
    Text shown_size_;
};
} // namespace

// Named as sitecrawler's console messages are, so that a log of both tells them apart.
int refuse_headless_update(const Text& message) {
    std::fprintf(stderr, "update: %s\n", gbk_to_utf8(message).c_str());
    return 1;
}

int run_headless_update() {
    const auto program_dir = program_directory();
    ConsoleView view;
    DownloadState state;
    UpdateControl control; // never cancelled
    const UpdateEnd end =
        run_update(program_dir, state, read_update_settings(program_dir), view, control);
    return end == UpdateEnd::installed ? 0 : 1;
}

} // namespace updater
