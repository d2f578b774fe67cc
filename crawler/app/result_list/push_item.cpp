#include "crawler/app/result_list/push_item.h"

#include <QAction>
#include <QMenu>
#include <ctime>
#include <utility>

#include "common/qt/qt_text.h"
#include "crawler/app/result_list/menu_job.h"
#include "crawler/push/push_messages.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
// What the message at the end says: a line per channel, then why a channel ended early.
Text outcome_text(const PushSummary& summary, const PushSettings& settings,
                  const std::filesystem::path& history_file) {
    Text text;
    for (const ChannelOutcome& outcome : summary.channels) {
        text += (text.empty() ? "" : "\n") + push_channel_summary(outcome);
        if (outcome.error && outcome.error->error != PushError::over_quota)
            text += "\n" + push_error_text(outcome.channel, *outcome.error, settings);
    }
    if (summary.records_failed)
        text += "\n" + push_records_failed_text(history_file);
    return text;
}

// The item and the thread of a push at work; a child of the menu.
class PushItem : public QObject {
public:
    PushItem(QMenu* menu, QWidget* list, std::filesystem::path program_dir, ResultMenuHooks hooks)
        : QObject(menu), list_(list), program_dir_(std::move(program_dir)),
          hooks_(std::move(hooks)) {
        item_ = menu->addAction(QStringLiteral("推送未收录链接"), this, [this] { push_asked(); });
    }
    PushItem(const PushItem&) = delete;
    PushItem& operator=(const PushItem&) = delete;

private:
    std::filesystem::path database() const { return program_dir_ / "data.mdb"; }

    void say(const Text& text, QMessageBox::Icon icon) {
        hooks_.show_message(list_->window(), to_qstring(text), icon);
    }

    void push_asked() {
        if (!item_->isEnabled())
            return;
        const PushSettings settings = load_push_settings(settings_file(program_dir_));
        const std::vector<PushChannel> channels = channels_ready(settings);
        if (channels.empty()) {
            say(no_push_channel_text(), QMessageBox::Warning);
            return;
        }
        PlanOutcome planned = [&] {
            UrlStore store(database());
            return plan_push(store, channels, settings.repush_days, false, std::time(nullptr));
        }();
        if (planned.refusal != PlanRefusal::none) {
            say(plan_refusal_text(planned.refusal), QMessageBox::Warning);
            return;
        }
        if (planned.plan.urls.empty()) {
            say(nothing_to_push_text(), QMessageBox::Information);
            return;
        }
        if (hooks_.ask_yes_no(list_->window(), to_qstring(push_confirmation_text(planned.plan))))
            start(settings, std::move(planned.plan));
    }

    // The calls wait for their answers (each bounded by its time-out) off the window thread.
    void start(const PushSettings& settings, PushPlan plan) {
        const auto push = [settings, plan = std::move(plan), db = database()] {
            UrlStore store(db);
            const PushSummary summary = run_push(store, settings, plan, [](const BatchReport&) {});
            return std::pair(outcome_text(summary, settings, store.history().file()),
                             summary.failed());
        };
        const auto finished = [this](const std::pair<Text, bool>& outcome) {
            item_->setEnabled(true);
            say(outcome.first, outcome.second ? QMessageBox::Warning : QMessageBox::Information);
        };
        if (job_.start(this, push, finished))
            item_->setEnabled(false);
    }

    QWidget* list_;
    std::filesystem::path program_dir_;
    ResultMenuHooks hooks_;
    QAction* item_ = nullptr;
    MenuJob job_;
};
} // namespace

void add_push_item(QMenu* menu, QWidget* list, const std::filesystem::path& program_dir,
                   ResultMenuHooks hooks) {
    new PushItem(menu, list, program_dir, std::move(hooks));
}

} // namespace sitecrawler
