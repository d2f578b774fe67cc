#pragma once
// The widget edge of the text model: widgets take QString made from GBK and give GBK back.
// Header-only, for the Qt side of the programs.
#include <QString>

#include "common/text/charset.h"

inline QString to_qstring(std::string_view gbk) {
    const std::string utf8 = gbk_to_utf8(gbk);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline Text from_qstring(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return utf8_to_gbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
