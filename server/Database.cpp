/*
 * Wraps SQLite so that errors become false results instead of exceptions. A statement is prepared,
 * bound, stepped and read in that order, and a failure on the way sticks, which lets callers chain
 * binds and test once at the end. Transactions read the database's batch flag to choose between a
 * real transaction and a savepoint, so the flag must not change while one is open.
 */
#include "Database.h"

#include "Log.h"

namespace server {

Statement::Statement(sqlite3* db, const char* sql)
    : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        SLOG("db: cannot prepare statement: %s", sqlite3_errmsg(db));
        m_stmt = nullptr;
        m_failed = true;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement& Statement::bind(int index, int64_t value)
{
    if (m_stmt && sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_failed = true;
    return *this;
}

Statement& Statement::bind(int index, const std::string& value)
{
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may be a temporary that is
    // gone before the step.
    if (m_stmt && sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        m_failed = true;
    return *this;
}

Statement& Statement::bindBlob(int index, const std::string& bytes)
{
    if (m_stmt && sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        m_failed = true;
    return *this;
}

Statement& Statement::bindNull(int index)
{
    if (m_stmt && sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        m_failed = true;
    return *this;
}

bool Statement::step()
{
    // After a failed bind the statement is not executed, so no row is written with that parameter
    // left null.
    if (!m_stmt || m_failed)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        SLOG("db: statement failed: %s", sqlite3_errmsg(m_db));
        m_failed = true;
    }
    return false;
}

bool Statement::run()
{
    step();
    return !m_failed;
}

int64_t Statement::columnInt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

std::string Statement::columnText(int column) const
{
    const unsigned char* text = sqlite3_column_text(m_stmt, column);
    // The length is asked for after the text has been fetched and keeps zero bytes inside the
    // value. A NULL column reads as empty text; columnIsNull tells the two apart.
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

std::string Statement::columnBlob(int column) const
{
    const void* blob = sqlite3_column_blob(m_stmt, column);
    return blob ? std::string(static_cast<const char*>(blob), static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

bool Statement::columnIsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Database::~Database()
{
    close();
}

bool Database::open(const std::string& path, bool fullSync)
{
    close();
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        SLOG("db: cannot open %s: %s", path.c_str(), m_db ? sqlite3_errmsg(m_db) : "out of memory");
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 5000);
    if (!exec("PRAGMA journal_mode=WAL") || !exec(fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL")
        || !exec("PRAGMA foreign_keys=ON")) {
        close();
        return false;
    }
    return true;
}

void Database::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool Database::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        SLOG("db: %s failed: %s", sql, error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

int64_t Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

std::string Database::lastError() const
{
    return m_db ? sqlite3_errmsg(m_db) : "not open";
}

bool Database::beginBatch()
{
    if (m_batch)
        return true;
    m_batch = exec("BEGIN IMMEDIATE");
    return m_batch;
}

bool Database::endBatch()
{
    if (!m_batch)
        return true;
    // Cleared before the commit, so the batch is over whether the commit or the rollback ends it.
    m_batch = false;
    if (exec("COMMIT"))
        return true;
    (void)exec("ROLLBACK");
    return false;
}

Transaction::Transaction(Database& db)
    : m_db(db)
{
    m_began = m_db.exec(m_db.inBatch() ? "SAVEPOINT change" : "BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (!m_began || m_done)
        return;
    // Rolling back to a savepoint leaves it on the stack, so the release is needed to remove it;
    // the outer transaction goes on.
    if (m_db.inBatch()) {
        (void)m_db.exec("ROLLBACK TO change");
        (void)m_db.exec("RELEASE change");
    } else {
        (void)m_db.exec("ROLLBACK");
    }
}

bool Transaction::commit()
{
    if (!m_began || m_done)
        return false;
    const bool batch = m_db.inBatch();
    m_done = m_db.exec(batch ? "RELEASE change" : "COMMIT");
    if (!m_done) {
        // The rollback below already ends a failed change; marking it done keeps the destructor
        // from rolling back again.
        m_done = true;
        if (batch) {
            (void)m_db.exec("ROLLBACK TO change");
            (void)m_db.exec("RELEASE change");
        } else {
            (void)m_db.exec("ROLLBACK");
        }
        return false;
    }
    return true;
}

} // namespace server
