#include "crawler/app/sites_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/platform/file_names.h"
#include "common/text/charset.h"
#include "crawler/watch/sites_file.h"

namespace sitecrawler {

namespace {
enum Column { name_column, input_column, check_column, min_words_column, every_column, at_column };

QString from_gbk(const Text& text) {
    return QString::fromStdString(gbk_to_utf8(text));
}

// A cell as one line of the file: a line break typed into it would start a line of its own.
std::string cell_text(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    QString text = item ? item->text() : QString();
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.trimmed().toStdString();
}

// The rows as the file's text, and for each of its lines the row it came from.
struct RowsText {
    std::string text;
    std::vector<int> row_of_line{0}; // lines count from 1
};

void add_line(RowsText& rows, int row, const std::string& line) {
    rows.text += line + "\n";
    rows.row_of_line.push_back(row);
}

RowsText rows_text(const QTableWidget& table) {
    RowsText rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        add_line(rows, row, "[" + cell_text(table, row, name_column) + "]");
        add_line(rows, row, "input = " + cell_text(table, row, input_column));
        const std::pair<Column, const char*> optional[] = {{check_column, "check"},
                                                           {min_words_column, "min-words"},
                                                           {every_column, "every"},
                                                           {at_column, "at"}};
        for (const auto& [column, key] : optional)
            if (const std::string value = cell_text(table, row, column); !value.empty())
                add_line(rows, row, std::string(key) + " = " + value);
    }
    return rows;
}
} // namespace

SitesDialog::SitesDialog(std::filesystem::path file, QWidget* parent)
    : QDialog(parent), file_(std::move(file)) {
    setObjectName(QStringLiteral("对话框_监控网站"));
    setWindowTitle(QStringLiteral("监控网站列表"));
    table_ = new QTableWidget(0, 6, this);
    table_->setObjectName(QStringLiteral("表格_监控网站"));
    table_->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("网址"),
                                       QStringLiteral("检查"), QStringLiteral("字数至少"),
                                       QStringLiteral("每隔小时"), QStringLiteral("时间")});
    table_->horizontalHeader()->setSectionResizeMode(input_column, QHeaderView::Stretch);
    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("标签_网站列表问题"));
    problems_->setWordWrap(true);
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    add->setObjectName(QStringLiteral("按钮_添加网站"));
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    remove->setObjectName(QStringLiteral("按钮_删除网站"));
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("按钮_保存网站"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮_取消网站"));
    connect(add, &QPushButton::clicked, this, [this] { add_row({.every_hours = 24}); });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (table_->currentRow() >= 0)
            table_->removeRow(table_->currentRow());
    });
    connect(save, &QPushButton::clicked, this, &SitesDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {add, remove, save, cancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(problems_);
    layout->addLayout(buttons);
    resize(760, 360);

    const SitesList list = read_sites_file(file_);
    for (const WatchedSite& site : list.sites)
        add_row(site);
    // The sites of bad lines are not in the table: saving leaves them out, so say so first.
    QStringList said;
    for (const SitesProblem& problem : list.problems)
        said.append(from_gbk(sites_problem_message(problem)));
    problems_->setText(said.join(QLatin1Char('\n')));
}

void SitesDialog::add_row(const WatchedSite& site) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    std::string checks;
    for (const std::string& check : site.checks)
        checks += (checks.empty() ? "" : " ") + check;
    const QString cells[] = {
        from_gbk(site.name),
        from_gbk(site.input),
        QString::fromStdString(checks),
        site.min_words ? QString::number(*site.min_words) : QString(),
        QString::number(site.every_hours),
        site.at_minute ? QString::fromStdString(time_of_day_text(*site.at_minute)) : QString()};
    for (int column = 0; column < 6; ++column)
        table_->setItem(row, column, new QTableWidgetItem(cells[column]));
    table_->setCurrentCell(row, name_column);
}

void SitesDialog::save() {
    const RowsText rows = rows_text(*table_);
    const SitesList list = parse_sites(rows.text);
    QStringList said;
    for (const SitesProblem& problem : list.problems)
        said.append(QStringLiteral("第%1行：").arg(rows.row_of_line[problem.line] + 1) +
                    from_gbk(problem.text));
    if (!said.isEmpty())
        return problems_->setText(said.join(QLatin1Char('\n')));
    if (!write_sites_file(file_, list.sites))
        return problems_->setText(QStringLiteral("无法保存：") + from_gbk(gbk_from_path(file_)));
    accept();
}

QAction* add_sites_item(QWidget* list, const std::filesystem::path& data_dir) {
    auto* menu = list ? list->findChild<QMenu*>(QStringLiteral("右键")) : nullptr;
    if (!menu)
        return nullptr;
    return menu->addAction(QStringLiteral("监控网站列表"), menu, [list, data_dir] {
        SitesDialog dialog(sites_file(data_dir), list->window());
        dialog.exec();
    });
}

} // namespace sitecrawler
