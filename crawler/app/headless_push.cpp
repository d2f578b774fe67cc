/*
 * Turns a finished run into pushed URLs, or into a file of them. push_setup_error looks at the
 * options beforehand; push_after_run opens the folder's data.mdb, has a plan made from it, and
 * then either writes the plan's URLs out or sends them batch by batch. Both ways share one
 * plan_push call, so a dry run goes through the same selection.
 */
#include "crawler/app/headless_push.h"

#include <fstream>

#include "common/platform/settings.h"
#include "common/text/charset.h"
#include "crawler/app/output_file_check.h"
#include "crawler/push/push_messages.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
bool write_dry_run(const std::filesystem::path& file, const TextList& urls) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const Text& url : urls)
        out << gbk_to_utf8(url) << '\n';
    // Closing flushes what is still buffered, so a full disk shows in the stream's state tested
    // next; a file that did not open shows there too.
    out.close();
    return static_cast<bool>(out);
}

void report_channels(ConsoleView& view, const PushSummary& summary,
                     const std::filesystem::path& history_file) {
    for (const ChannelOutcome& outcome : summary.channels)
        view.print(push_channel_summary(outcome));
    if (summary.records_failed)
        view.print(push_records_failed_text(history_file));
}
} // namespace

Text push_setup_error(const HeadlessOptions& options, const std::filesystem::path& ini) {
    if (!options.push_dry_run.empty())
        return output_file_error(options.push_dry_run);
    if (options.push && channels_ready(load_push_settings(ini)).empty())
        return no_push_channel_text();
    return {};
}

bool push_after_run(ConsoleView& view, const std::filesystem::path& data_dir,
                    const HeadlessOptions& options) {
    const PushSettings settings = load_push_settings(settings_file(data_dir));
    const bool dry_run = !options.push_dry_run.empty();
    UrlStore store(data_dir / "data.mdb");
    // A dry run plans for channels_on, a real push only for channels_ready, the same set that
    // push_setup_error requires to be non-empty.
    const PlanOutcome planned =
        plan_push(store, dry_run ? channels_on(settings) : channels_ready(settings),
                  settings.repush_days, options.push_unknown, std::time(nullptr));
    if (planned.refusal != PlanRefusal::none) {
        view.print(plan_refusal_text(planned.refusal));
        return false;
    }
    // Ahead of the test for an empty plan, so a dry run with nothing to push still empties the
    // file and succeeds.
    if (dry_run) {
        if (write_dry_run(options.push_dry_run, planned.plan.urls))
            return true;
        view.print(unwritable_file_message(options.push_dry_run));
        return false;
    }
    if (planned.plan.urls.empty()) {
        view.inform(nothing_to_push_text());
        return true;
    }
    const PushSummary summary =
        run_push(store, settings, planned.plan, [&](const BatchReport& batch) {
            const Text line = push_batch_line(batch, settings);
            if (batch.answer.error == PushError::none)
                view.inform(line);
            else
                view.print(line);
        });
    report_channels(view, summary, store.history().file());
    return !summary.failed();
}

} // namespace sitecrawler
