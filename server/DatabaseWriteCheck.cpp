#include "DatabaseWriteCheck.h"

namespace server {
namespace {

bool run(sqlite3* db, const char* sql, std::string& reason)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    reason = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    return false;
}

int userVersion(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

} // namespace

bool databaseTakesWrites(sqlite3* db, std::string& reason)
{
    if (!db) {
        reason = "not open";
        return false;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        reason = "the database file was opened read-only (the file, its folder or its file system cannot be written)";
        return false;
    }
    // BEGIN IMMEDIATE alone is not enough: SQLite grants it on some files it will not write (one of
    // a newer write format), so a change is made, to a value it does not hold now, and undone.
    if (!run(db, "BEGIN IMMEDIATE", reason))
        return false;
    const std::string change = "PRAGMA user_version = " + std::to_string(userVersion(db) == 0 ? 1 : 0);
    const bool written = run(db, change.c_str(), reason);
    std::string ignored;
    (void)run(db, "ROLLBACK", ignored);
    return written;
}

} // namespace server
