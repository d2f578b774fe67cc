#pragma once
// A sitemap file read back as the engines read it: well-formed XML whose root is <urlset> (or
// <sitemapindex>) in the sitemaps.org namespace, each child a <url> (<sitemap>) holding one <loc>
// and at most one <lastmod> after it, nothing else. The texts come back unescaped.
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sitemap_shape {

struct Entry {
    std::string loc;
    std::string lastmod;
    bool operator==(const Entry&) const = default;
};

// The entries, or nothing when the text is not of that shape.
inline std::optional<std::vector<Entry>> read(const std::string& xml, const QString& root,
                                              const QString& child) {
    const QString xmlns = QStringLiteral("http://www.sitemaps.org/schemas/sitemap/0.9");
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    std::vector<Entry> entries;
    const auto element_text = [&](const QString& name) -> std::optional<std::string> {
        if (!reader.readNextStartElement() || reader.name() != name ||
            reader.namespaceUri() != xmlns)
            return std::nullopt;
        return reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).toStdString();
    };
    if (!reader.readNextStartElement() || reader.name() != root || reader.namespaceUri() != xmlns)
        return std::nullopt;
    while (reader.readNextStartElement()) {
        if (reader.name() != child)
            return std::nullopt;
        Entry entry;
        const std::optional<std::string> loc = element_text(QStringLiteral("loc"));
        if (!loc || loc->empty())
            return std::nullopt;
        entry.loc = *loc;
        if (reader.readNextStartElement()) {
            if (reader.name() != QStringLiteral("lastmod") || root != QStringLiteral("urlset"))
                return std::nullopt;
            entry.lastmod = reader.readElementText().toStdString();
            if (reader.readNextStartElement()) // a third element
                return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return std::nullopt;
    return entries;
}

inline std::optional<std::vector<Entry>> urlset(const std::string& xml) {
    return read(xml, QStringLiteral("urlset"), QStringLiteral("url"));
}

inline std::optional<std::vector<Entry>> index(const std::string& xml) {
    return read(xml, QStringLiteral("sitemapindex"), QStringLiteral("sitemap"));
}

} // namespace sitemap_shape
