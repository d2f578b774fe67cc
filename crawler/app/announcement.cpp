#include "crawler/app/announcement.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>

#include "common/net/http.h"
#include "common/platform/program_dir.h"
#include "common/qt/qt_text.h"
#include "crawler/crawl/run_settings.h"

namespace sitecrawler {

namespace {
QString setting(const std::filesystem::path& ini, const TextSetting& key) {
    return to_qstring(read_setting(ini, key));
}

// A page of the data folder, else the one the program folder ships (an installed copy's data
// folder holds none); `name` itself when neither has it.
std::filesystem::path page_file(const std::filesystem::path& data_dir,
                                const std::filesystem::path& name) {
    std::error_code error;
    for (const std::filesystem::path& folder : {data_dir, program_directory()}) {
        if (std::filesystem::is_regular_file(folder / name, error))
            return folder / name;
    }
    return data_dir / name;
}

QString local_page(const std::filesystem::path& program_dir) {
    const std::filesystem::path shipped =
        page_file(program_dir, crawler_setting::shipped_announcement);
    std::error_code error;
    if (std::filesystem::is_regular_file(shipped, error))
        return QUrl::fromLocalFile(QString::fromStdString(shipped.string())).toString();
    return QStringLiteral("qrc:/announcement.html");
}

bool is_web_address(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// A relative name is a file of the data or program folder; anything else is an address.
QUrl page_address(const QString& page_url, const std::filesystem::path& program_dir) {
    const QUrl url(page_url);
    if (url.isRelative()) {
        const std::filesystem::path file = page_file(program_dir, page_url.toStdString());
        return QUrl::fromLocalFile(QString::fromStdString(file.string()));
    }
    return url;
}
} // namespace

AnnouncementSettings load_announcement_settings(const std::filesystem::path& ini,
                                                const std::filesystem::path& program_dir) {
    AnnouncementSettings settings{setting(ini, crawler_setting::homepage_text),
                                  setting(ini, crawler_setting::homepage_url),
                                  setting(ini, crawler_setting::announcement_url)};
    const QString page = local_page(program_dir);
    if (settings.home_url.isEmpty())
        settings.home_url = page;
    if (settings.page_url.isEmpty())
        settings.page_url = page;
    else
        settings.page_url = page_address(settings.page_url, program_dir).toString();
    return settings;
}

QString link_html(const QString& text, const QString& url) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}

QString with_data_folder(QString html, const std::filesystem::path& data_dir) {
    static const QRegularExpression element(
        QStringLiteral(R"((<span id="data-folder">)[^<]*</span>)"));
    const QRegularExpressionMatch found = element.match(html);
    if (!found.hasMatch())
        return html;
    const QString folder = QString::fromStdU16String(data_dir.u16string()).toHtmlEscaped();
    const qsizetype start = found.capturedEnd(1);
    return html.replace(start, found.capturedEnd(0) - start, folder + QStringLiteral("</span>"));
}

AnnouncementLoader::AnnouncementLoader(QTextBrowser& browser, std::filesystem::path data_dir)
    : browser_(&browser), data_dir_(std::move(data_dir)) {}

AnnouncementLoader::~AnnouncementLoader() {
    if (fetch_.joinable())
        fetch_.join();
}

void AnnouncementLoader::show(const QString& page_url) {
    const QUrl url(page_url);
    if (!is_web_address(url)) {
        show_local(url);
        return;
    }
    if (fetch_.joinable())
        return; // one fetch at a time
    const Text address = from_qstring(page_url);
    fetch_ = std::thread([this, address] {
        const QString page = to_qstring(fetch_plain_text(address));
        // Back to the window thread with the page; the loader outlives this thread.
        QMetaObject::invokeMethod(
            this,
            [this, page] {
                if (browser_)
                    browser_->setHtml(page);
            },
            Qt::QueuedConnection);
    });
}

// The page read here, so that its data folder can be filled in; relative links and images are
// still found beside it.
void AnnouncementLoader::show_local(const QUrl& url) {
    QFile file(url.isLocalFile() ? url.toLocalFile()
                                 : QStringLiteral(":") + url.path()); // qrc:/name -> :/name
    if (!file.open(QIODevice::ReadOnly)) {
        browser_->setSource(url); // shows what the view makes of it
        return;
    }
    browser_->document()->setBaseUrl(url);
    const QByteArray page = file.readAll();
    QStringDecoder decode = QStringDecoder::decoderForHtml(page); // its charset, else UTF-8
    const QString html = decode.isValid() ? QString(decode(page)) : QString::fromUtf8(page);
    browser_->setHtml(with_data_folder(html, data_dir_));
}

} // namespace sitecrawler
