#include "webgpu/sqlite.hpp"

#include <sqlite3.h>

namespace dadaza::sqlite {

namespace {

int sqlite_row_seen(void* flag, int, char**, char**) {
  if (flag != nullptr) {
    *static_cast<bool*>(flag) = true;
  }
  return 0;
}

}  // namespace

Transaction::Transaction(sqlite3* db, const Module& log, const char* begin) : m_db(db), m_log(log) {
  if (exec(m_db, begin) == SQLITE_OK) {
    m_active = true;
  } else {
    m_log.report(DADAZA_LOG_ERROR, "Failed to start transaction: {}", last_error(m_db));
  }
}

Transaction::~Transaction() {
  if (m_active && exec(m_db, "ROLLBACK") != SQLITE_OK) {
    m_log.report(DADAZA_LOG_ERROR, "Failed to roll back transaction (uh oh?): {}", last_error(m_db));
  }
}

bool Transaction::commit() {
  if (!m_active) {
    return false;
  }
  if (exec(m_db, "COMMIT") != SQLITE_OK) {
    m_log.report(DADAZA_LOG_ERROR, "Failed to commit transaction: {}", last_error(m_db));
    return false;
  }
  m_active = false;
  return true;
}

int exec(sqlite3* db, const std::string& sql, bool* anyRow) {
  return sqlite3_exec(db, sql.c_str(), sqlite_row_seen, anyRow, nullptr);
}

const char* last_error(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "no database"; }

}  // namespace dadaza::sqlite
