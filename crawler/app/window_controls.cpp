#include "crawler/app/window_controls.h"

#include <algorithm>

#include <QCheckBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>

#include "crawler/app/result_list/result_item.h"

namespace sitecrawler {

namespace {
enum class Kind { label, edit, button, check_box, report_list, log_box, hyperlink, browser };

// How a control follows a window larger than its table's size: the list takes the extra room, the
// controls below it move down with the bottom edge, the wide ones grow to the right edge.
enum Anchor : unsigned { fixed = 0, wider = 1, taller = 2, lower = 4 };

struct ControlEntry {
    const char* name;
    Kind kind;
    int x, y, width, height;
    const char* text;
    unsigned anchor = fixed;
};

// clang-format off
const ControlEntry controls[] = {
    {"标签1", Kind::label, 0, 11, 104, 32, "输入域名或者网址"},
    {"编辑框_待采集URL", Kind::edit, 104, 11, 232, 32, ""},
    {"按钮_开始采集", Kind::button, 339, 11, 117, 32, "开始采集"},
    {"选择框_查页面收录", Kind::check_box, 456, 16, 96, 24, "查询页面收录"},
    {"选择框_查页面状态", Kind::check_box, 552, 16, 96, 24, "查询页面状态"},
    {"选择框_采集未收录文章", Kind::check_box, 648, 16, 104, 24, "采集未收录文章"},
    {"标签3", Kind::label, 0, 48, 448, 24,
     "人人都会用：输入域名，即可采集全站，未收录文章，原创度识别！让SEO更简单"},
    {"选择框_采集全部文章", Kind::check_box, 456, 48, 96, 24, "采集全部文章"},
    {"选择框_判断原创度", Kind::check_box, 552, 48, 80, 24, "判断原创度"},
    {"标签2", Kind::label, 640, 48, 72, 24, "文章字数至少"},
    {"编辑框_文章字数至少", Kind::edit, 712, 48, 35, 24, ""},
    {"超级列表框_采集URL", Kind::report_list, 0, 80, 752, 240, "", wider | taller},
    {"编辑框_采集进度", Kind::log_box, 0, 320, 752, 96, "", wider | lower},
    {"标签_正在采集", Kind::label, 0, 416, 336, 24, "", lower},
    {"标签_待采集", Kind::label, 336, 416, 176, 24, "", lower},
    {"选择框_开启进度显示", Kind::check_box, 664, 424, 96, 24, "开启进度显示", lower},
    {"标签4", Kind::label, 0, 440, 128, 24, "更多精品SEO思维与工具", lower},
    {"标签5", Kind::label, 136, 440, 496, 24,
     "如果勾选了查收录、检查原创度，为了防止百度出验证码，程序会自动调控时间，适合挂机！", lower},
    {"超级链接框1", Kind::hyperlink, -8, 464, 112, 24, "", lower},
    {"标签_线程停止提示", Kind::label, 136, 464, 616, 24, "", wider | lower},
    {"超文本浏览框1", Kind::browser, 8, 494, 751, 117, "", wider | lower},
};
// clang-format on

QTreeWidget* report_list(QWidget& window) {
    auto* list = new QTreeWidget(&window);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->header()->setVisible(true);
    list->header()->setStretchLastSection(false);
    list->setColumnCount(0);
    list->setHeaderLabels({});
    make_sortable(*list);
    return list;
}

QPlainTextEdit* log_box(QWidget& window) {
    auto* box = new QPlainTextEdit(&window);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    return box;
}

QLabel* hyperlink(QWidget& window) {
    auto* link = new QLabel(&window);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    link->setOpenExternalLinks(true);
    link->setAlignment(Qt::AlignCenter);
    return link;
}

QTextBrowser* browser(QWidget& window) {
    auto* view = new QTextBrowser(&window);
    // The view shows the page it was given and nothing else: web links open in the system's
    // browser, other links are ignored.
    view->setOpenLinks(false);
    QObject::connect(view, &QTextBrowser::anchorClicked, [](const QUrl& url) {
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(url);
    });
    return view;
}

QWidget* create(QWidget& window, const ControlEntry& entry) {
    const QString text = QString::fromUtf8(entry.text);
    switch (entry.kind) {
    case Kind::label:
        return new QLabel(text, &window);
    case Kind::edit:
        return new QLineEdit(text, &window);
    case Kind::button:
        return new QPushButton(text, &window);
    case Kind::check_box:
        return new QCheckBox(text, &window);
    case Kind::report_list:
        return report_list(window);
    case Kind::log_box:
        return log_box(window);
    case Kind::hyperlink:
        return hyperlink(window);
    case Kind::browser:
        return browser(window);
    }
    return nullptr;
}
} // namespace

void create_window_controls(QWidget& window) {
    for (const ControlEntry& entry : controls) {
        QWidget* control = create(window, entry);
        control->setObjectName(QString::fromUtf8(entry.name));
        control->setGeometry(entry.x, entry.y, entry.width, entry.height);
    }
}

void place_window_controls(QWidget& window) {
    const int extra_width = std::max(window.width() - window_width, 0);
    const int extra_height = std::max(window.height() - window_height, 0);
    for (const ControlEntry& entry : controls) {
        auto* control =
            window.findChild<QWidget*>(QString::fromUtf8(entry.name), Qt::FindDirectChildrenOnly);
        if (!control || entry.anchor == fixed)
            continue;
        control->setGeometry(entry.x, entry.y + (entry.anchor & lower ? extra_height : 0),
                             entry.width + (entry.anchor & wider ? extra_width : 0),
                             entry.height + (entry.anchor & taller ? extra_height : 0));
    }
}

} // namespace sitecrawler
