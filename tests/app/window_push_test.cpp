// The result menu's "推送未收录链接" through the real window, its question and its message box:
// the count is confirmed, the calls run off the window thread, the outcome is said at the end.
#include <filesystem>
#include <fstream>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "common/platform/instance_lock.h"
#include "common/text/charset.h"
#include "crawler/app/start_up.h"
#include "crawler/store/url_store.h"
#include "tests/app/app_test_support.h"
#include "tests/servers/push_engine.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;

namespace {

// Pushes addresses from the window's popup menu to a fake engine and checks both the boxes shown
// and the calls received. SetUp writes a finished run into the database and the engine's address
// into set.ini; each test then starts the window, which picks up that run. A timer answers the
// modal boxes while the menu action is still inside them, and the engine's record shows what was
// really sent.
class WindowPushTest : public ::testing::Test {
protected:
    // A finished run whose two pages can be indexed and are not; a third is indexed.
    void SetUp() override {
        // Started first, because its address goes into set.ini at the end of this method.
        engine.start();
        std::filesystem::remove(db());
        ASSERT_TRUE(create_database(db()));
        RunRecord run{.input = "http://a.cn/", .site_host = "a.cn", .phase = RecordedPhase::listed};
        run.options.check_index = true;
        ASSERT_TRUE(store.journal().record_run(run));
        const char* shoulu[] = {"否", "是", "否"};
        // The counter is both the page's name and the row number given to set_diagnosis, so the
        // addresses have to be added in this order to a fresh database. Pages 1 and 3 get 否 and
        // page 2 gets 是, which leaves two to push.
        for (int row = 1; row <= 3; ++row) {
            const Text url = "http://a.cn/" + std::to_string(row) + ".html";
            store.queue().add_if_new(url, 1);
            PageFacts facts;
            facts.status = 200;
            ASSERT_TRUE(store.facts().record(url, facts));
            ASSERT_TRUE(store.facts().set_diagnosis(row, "可收录"_gbk));
            RowResults results;
            results.shoulu = utf8_to_gbk(shoulu[row - 1]);
            ASSERT_TRUE(store.results().set_results(url, results));
        }
        std::ofstream(fixture.program_dir() / "set.ini", std::ios::binary)
            << "[push]\nbaidu_push_url=" << engine.baidu_url()
            << "\nsite=https://a.cn\ntoken=tok\n";
    }

    std::filesystem::path db() const { return fixture.program_dir() / "data.mdb"; }
    QAction* push_item() const {
        auto* list = fixture.control<QTreeWidget>("超级列表框_采集URL");
        for (QAction* action : list->findChild<QMenu*>(QStringLiteral("右键"))->actions())
            if (action->text() == QStringLiteral("推送未收录链接"))
                return action;
        return nullptr;
    }

    // Declared before the store, whose initialiser calls db() and so needs the fixture's folder.
    WindowFixture fixture;
    UrlStore store{db()};
    FakePushEngine engine;
};

TEST_F(WindowPushTest, TheCountIsConfirmedAndTheOutcomeSaid) {
    InstanceLock lock(fixture.program_dir());
    ASSERT_EQ(start_up(fixture.window(), lock), StartUp::ready);
    QStringList boxes;
    QTimer answerer;
    // A modal box blocks the code that opened it but runs an event loop of its own, and this timer
    // fires inside that loop. The question is told from the plain message by its Yes button.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.append(box->text());
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        }
    });
    answerer.start(5);
    QAction* item = push_item();
    ASSERT_NE(item, nullptr);
    item->trigger();
    // The question was answered; the calls go on their own thread while the window goes on.
    ASSERT_EQ(boxes, QStringList{"将推送2个未收录链接（百度2个），是否继续？"});
    // The item stays disabled while the calls run, so a second push cannot be started from the
    // menu meanwhile.
    EXPECT_FALSE(item->isEnabled());
    ASSERT_TRUE(wait_for([&] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes.at(1),
              QStringLiteral("百度：已推送2个，失败0个，未推送0个，今日剩余配额99998个"));
    EXPECT_TRUE(item->isEnabled());
    // One batch carries both addresses in row order; page 2 is left out because it is already
    // indexed.
    ASSERT_EQ(engine.batches(), (std::vector<std::vector<std::string>>{
                                    {"http://a.cn/1.html", "http://a.cn/3.html"}}));

    // Taken today: nothing is left to push.
    item->trigger();
    ASSERT_TRUE(wait_for([&] { return boxes.size() == 3; }));
    EXPECT_EQ(boxes.at(2), QStringLiteral("没有需要推送的未收录链接"));
    // Still the one request of the first push: the second trigger ended in a message without
    // calling the engine.
    EXPECT_EQ(engine.requests().size(), 1u);
}

// A No sends nothing.
TEST_F(WindowPushTest, NoSendsNothing) {
    InstanceLock lock(fixture.program_dir());
    ASSERT_EQ(start_up(fixture.window(), lock), StartUp::ready);
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    });
    answerer.start(5);
    push_item()->trigger();
    // After a No the item is usable at once, as no calls were started that it would have to wait
    // for.
    EXPECT_TRUE(push_item()->isEnabled());
    QApplication::processEvents();
    EXPECT_TRUE(engine.requests().empty());
}

} // namespace
