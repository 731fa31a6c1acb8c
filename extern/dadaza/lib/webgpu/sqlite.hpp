#pragma once
// Small SQLite helpers shared by the renderer's cache databases.
#include <string>

#include "dadaza/logging.hpp"

struct sqlite3;

namespace dadaza::sqlite {

// A transaction on a connection: rolled back at destruction unless committed.
class Transaction {
 public:
  // Executes `begin` ("BEGIN IMMEDIATE", or "BEGIN" for readers); a failure is logged to `log`.
  Transaction(sqlite3* db, const Module& log, const char* begin = "BEGIN IMMEDIATE");
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool active() const { return m_active; }
  // True when committed; a failed commit is logged and leaves the transaction active.
  bool commit();

 private:
  sqlite3* m_db;
  const Module& m_log;
  bool m_active = false;
};

// Executes `sql`; `anyRow` (when given) becomes true when a statement returns a row. SQLite's result code.
int exec(sqlite3* db, const std::string& sql, bool* anyRow = nullptr);

// SQLite's message for the connection's last error.
const char* last_error(sqlite3* db);

}  // namespace dadaza::sqlite
