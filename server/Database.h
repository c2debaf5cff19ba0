// Database — a thin owner of one SQLite connection (WAL journal) and its prepared statements.
// Every value reaches SQL as a bound parameter; statement texts are constants of the server.
// One thread at a time (the server's event loop); not shared.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace server {

class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, const std::string& value);
    Statement& bindBlob(int index, const std::string& bytes);
    Statement& bindNull(int index);
    // Advances to the next row; false at the end or on an error (see failed()).
    bool step();
    // Runs a statement that returns no rows; false on an error.
    [[nodiscard]] bool run();
    bool failed() const { return m_failed; }

    int64_t columnInt(int column) const;
    std::string columnText(int column) const;
    std::string columnBlob(int column) const;
    bool columnIsNull(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_failed = false;
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (or creates) the file; `fullSync` makes every commit reach the disk before it returns.
    [[nodiscard]] bool open(const std::string& path, bool fullSync);
    void close();
    [[nodiscard]] bool exec(const char* sql);
    sqlite3* handle() const { return m_db; }
    int64_t lastInsertId() const;
    std::string lastError() const;

    // Group commit: between beginBatch() and endBatch() every Transaction is a savepoint inside one
    // outer transaction, so one disk sync covers them all. endBatch() is false when the outer
    // commit failed (everything since beginBatch() is then rolled back).
    [[nodiscard]] bool beginBatch();
    [[nodiscard]] bool endBatch();
    bool inBatch() const { return m_batch; }

private:
    sqlite3* m_db = nullptr;
    bool m_batch = false;
};

// A write transaction: BEGIN IMMEDIATE at construction, ROLLBACK unless commit() succeeded; inside a
// batch a savepoint, released by commit() and rolled back otherwise.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool began() const { return m_began; }
    [[nodiscard]] bool commit();

private:
    Database& m_db;
    bool m_began = false;
    bool m_done = false;
};

} // namespace server
