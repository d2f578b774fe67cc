#include "crawler/push/push_answer.h"

#include "common/net/request_headers.h"
#include "common/text/charset.h"
#include "crawler/store/sqlite_handle.h"

namespace sitecrawler {

namespace {
// An answer longer than this is no answer of the engine's (2,000 URLs refused fit well within).
constexpr std::size_t max_answer_bytes = 4u << 20;
constexpr std::size_t max_message_bytes = 200;

// The answer is read with SQLite's JSON functions: the store links SQLite already, and its reader
// is bounded in depth and refuses malformed text, so no second parser of hostile input is needed.
using Handle = SqliteHandle;
using Statement = SqliteStatement;

// The members of the answer's top-level object that are read.
struct JsonFields {
    std::optional<long long> remain{}, success{}, error{};
    std::optional<std::string> message{}; // UTF-8
    std::vector<std::string> refused{};   // not_same_site and not_valid, UTF-8
};

Statement prepare(sqlite3* handle, const char* sql, std::string_view json) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_bind_text(statement, 1, json.data(), static_cast<int>(json.size()), SQLITE_STATIC);
    return Statement(statement);
}

std::optional<long long> whole(sqlite3_stmt* row, int type_column) {
    const unsigned char* type = sqlite3_column_text(row, type_column);
    if (!type || std::string_view(reinterpret_cast<const char*>(type)) != "integer")
        return std::nullopt;
    return sqlite3_column_int64(row, type_column + 1);
}

bool read_refused(sqlite3* handle, std::string_view json, JsonFields& fields) {
    Statement each = prepare(handle,
                             "SELECT value FROM json_each(?1, '$.not_same_site') WHERE type = "
                             "'text' UNION ALL SELECT value FROM json_each(?1, '$.not_valid') "
                             "WHERE type = 'text'",
                             json);
    if (!each)
        return false;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(each.get())) == SQLITE_ROW)
        fields.refused.emplace_back(
            reinterpret_cast<const char*>(sqlite3_column_text(each.get(), 0)));
    return step == SQLITE_DONE;
}

// Nothing when the body is no JSON object.
std::optional<JsonFields> read_fields(std::string_view json) {
    if (json.size() > max_answer_bytes)
        return std::nullopt;
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE, nullptr);
    Handle handle(opened);
    if (rc != SQLITE_OK)
        return std::nullopt;
    Statement row = prepare(handle.get(),
                            "SELECT json_type(?1), json_type(?1, '$.remain'), "
                            "json_extract(?1, '$.remain'), json_type(?1, '$.success'), "
                            "json_extract(?1, '$.success'), json_type(?1, '$.error'), "
                            "json_extract(?1, '$.error'), json_type(?1, '$.message'), "
                            "json_extract(?1, '$.message')",
                            json);
    if (!row || sqlite3_step(row.get()) != SQLITE_ROW)
        return std::nullopt; // malformed JSON is an error of the statement
    const unsigned char* type = sqlite3_column_text(row.get(), 0);
    if (!type || std::string_view(reinterpret_cast<const char*>(type)) != "object")
        return std::nullopt;
    JsonFields fields{.remain = whole(row.get(), 1),
                      .success = whole(row.get(), 3),
                      .error = whole(row.get(), 5)};
    const unsigned char* message_type = sqlite3_column_text(row.get(), 7);
    if (message_type && std::string_view(reinterpret_cast<const char*>(message_type)) == "text")
        fields.message = reinterpret_cast<const char*>(sqlite3_column_text(row.get(), 8));
    if (!read_refused(handle.get(), json, fields))
        return std::nullopt;
    return fields;
}

Text short_message(const std::string& utf8) {
    return single_line(utf8_to_gbk(utf8.substr(0, max_message_bytes)));
}

bool mentions(const std::string& message, std::string_view words) {
    return message.find(words) != std::string::npos;
}

// The engine's error codes and messages as its documentation lists them.
PushError baidu_error_kind(long long code, const std::string& message) {
    if (code == 401 || mentions(message, "token"))
        return PushError::bad_token;
    if (mentions(message, "site init fail") || mentions(message, "site error"))
        return PushError::site_not_verified;
    if (mentions(message, "over quota"))
        return PushError::over_quota;
    if (mentions(message, "not same site"))
        return PushError::not_site_urls;
    return PushError::rejected;
}

BatchAnswer taken_answer(long status, const JsonFields& fields) {
    BatchAnswer answer{.status = status, .taken = *fields.success, .remain = fields.remain};
    for (const std::string& url : fields.refused)
        answer.refused.push_back(utf8_to_gbk(url));
    // Every URL refused as another site's, none taken: the site named is not theirs.
    if (answer.taken == 0 && !answer.refused.empty())
        answer.error = PushError::not_site_urls;
    return answer;
}
} // namespace

BatchAnswer read_baidu_answer(bool answered, long status, std::string_view body) {
    if (!answered)
        return {.error = PushError::no_answer};
    if (status >= 500)
        return {.error = PushError::server_error, .status = status};
    const std::optional<JsonFields> fields = read_fields(body);
    if (fields && fields->error) {
        const std::string message = fields->message.value_or("");
        return {.error = baidu_error_kind(*fields->error, message),
                .status = status,
                .engine_code = *fields->error,
                .engine_message = short_message(message)};
    }
    if (status == 200 && fields && fields->success && *fields->success >= 0)
        return taken_answer(status, *fields);
    if (status == 401 || status == 403)
        return {.error = PushError::bad_token, .status = status};
    return {.error = PushError::unreadable_answer, .status = status};
}

BatchAnswer read_indexnow_answer(bool answered, long status, long long sent) {
    if (!answered)
        return {.error = PushError::no_answer};
    BatchAnswer answer{.status = status};
    switch (status) {
    case 200:
    case 202:
        answer.taken = sent;
        return answer;
    case 400:
        answer.error = PushError::rejected;
        return answer;
    case 403:
        answer.error = PushError::bad_token;
        return answer;
    case 422:
        answer.error = PushError::not_site_urls;
        return answer;
    case 429:
        answer.error = PushError::over_quota;
        return answer;
    default:
        answer.error = status >= 500 ? PushError::server_error : PushError::unreadable_answer;
        return answer;
    }
}

} // namespace sitecrawler
