#pragma once
// The hyperlink and the announcement page of the main window, addressed from section "settings"
// of set.ini: `homepage_text`, `homepage_url` (the hyperlink) and `announcement_url` (the page).
// The page is a local file by default (announcement.html in the data or program folder, else the
// copy among the resources); a web address is fetched on a worker thread, never on the window
// thread. A local page names the data folder in the element with id "data-folder", which is
// filled in with the data folder in use (an installed copy's lies below $XDG_DATA_HOME).
#include <filesystem>
#include <thread>

#include <QObject>
#include <QPointer>
#include <QString>

class QTextBrowser;

namespace sitecrawler {

struct AnnouncementSettings {
    QString home_text;
    QString home_url;
    QString page_url;
};

AnnouncementSettings load_announcement_settings(const std::filesystem::path& ini,
                                                const std::filesystem::path& program_dir);

// Rich text for the hyperlink label: the text as a link to the address, both escaped.
QString link_html(const QString& text, const QString& url);

// The page's text with the content of its element of id "data-folder" replaced by `data_dir`.
QString with_data_folder(QString html, const std::filesystem::path& data_dir);

// Shows a page in the browser view: a local file or resource at once, a web address once fetched.
class AnnouncementLoader : public QObject {
public:
    AnnouncementLoader(QTextBrowser& browser, std::filesystem::path data_dir);
    ~AnnouncementLoader() override; // waits for a fetch in flight (bounded by the HTTP time-outs)

    void show(const QString& page_url);

private:
    void show_local(const QUrl& url);

    QPointer<QTextBrowser> browser_;
    std::filesystem::path data_dir_;
    std::thread fetch_;
};

} // namespace sitecrawler
