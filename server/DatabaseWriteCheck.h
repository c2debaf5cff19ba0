// DatabaseWriteCheck — whether a database connection can write, checked once when the server
// starts: a database that can only be read would otherwise be found at the first login, and every
// login would then fail. Stateless; call it on the thread that owns the connection, outside any
// transaction.
#pragma once

#include <sqlite3.h>

#include <string>

namespace server {

// Writes in a transaction of its own (a new "user_version" in the file's header) and rolls it back,
// so nothing of the check stays. False, with SQLite's reason in `reason`, for a connection opened
// read-only, a file or folder the process cannot write, a read-only file system, or a file of a
// format this SQLite may read but not write.
[[nodiscard]] bool databaseTakesWrites(sqlite3* db, std::string& reason);

} // namespace server
