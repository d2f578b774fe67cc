/*
 * Builds a quoted JSON string byte by byte, escaping only what JSON requires and copying all other
 * bytes, multi-byte UTF-8 included, unchanged.
 */
#include "common/text/json_text.h"

#include <cstdio>

namespace sitecrawler {

std::string json_string(std::string_view utf8) {
    std::string quoted = "\"";
    quoted.reserve(utf8.size() + 2);
    for (const char c : utf8) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                quoted += escaped;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

} // namespace sitecrawler
