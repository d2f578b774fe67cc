#include "crawler/store/url_store.h"

#include <utility>

#include "common/text/charset.h"
#include "crawler/store/store_connection.h"

namespace sitecrawler {

Text db_open_failed_text() {
    return "数据库打开失败！"_gbk;
}

UrlStore::UrlStore(std::filesystem::path db) : file_(std::move(db)) {}

// The rebuild either completes or leaves the database as it was. The checkpoint then folds the
// write-ahead log into data.mdb.
bool UrlStore::compact() {
    StoreConnection* connection = file_.connection();
    if (!connection || !connection->rebuild())
        return false;
    connection->run("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
}

} // namespace sitecrawler
