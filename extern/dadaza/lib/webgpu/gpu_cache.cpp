#include "webgpu/gpu_cache.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/core.h>
#include <sqlite3.h>
#include <xxhash.h>
#include <zstd.h>

#include "dadaza/config.h"
#include "dadaza/logging.hpp"
#include "webgpu/sqlite.hpp"

namespace dadaza::webgpu {

namespace gpu_cache {

namespace fs = std::filesystem;

const Module Log("dadaza::gpu::cache");

constexpr int SchemaVersion = 2;
constexpr const char* SchemaScript =
    "DROP TABLE IF EXISTS cache;\n"
    "CREATE TABLE cache (\n"
    "  key BLOB PRIMARY KEY NOT NULL,\n"
    "  value BLOB NOT NULL,\n"
    "  size INTEGER NOT NULL,\n"
    "  compressed INTEGER NOT NULL\n"
    ");\n"
    "DELETE FROM dadaza_schema;\n"
    "INSERT INTO dadaza_schema VALUES ({});";
constexpr const char* LoadSql = "SELECT value, size, compressed FROM cache WHERE key = ?";
constexpr const char* StoreSql = "REPLACE INTO cache (key, value, size, compressed) VALUES (?, ?, ?, ?)";
constexpr const char* CountSql = "SELECT COUNT(*) FROM cache";

using Key = std::array<uint8_t, 16>;

sqlite3* db = nullptr;
sqlite3_stmt* load_stmt = nullptr;
sqlite3_stmt* store_stmt = nullptr;
std::vector<Key> cache_keys_used;
std::vector<uint8_t> compress_buffer;
bool init_failed = false;
std::mutex cache_mutex;

int check(int result) {
  if (result != SQLITE_OK) {
    Log.report(DADAZA_LOG_ERROR, "SQLite operation failed: {}", sqlite3_errstr(result));
  }
  return result;
}

Key hash_key(const void* key, size_t keySize) {
  XXH128_hash_t hash = XXH3_128bits_withSeed(key, keySize, 0);
  Key out{};
  for (size_t i = 0; i < 8; ++i) {
    out[i] = static_cast<uint8_t>(hash.low64 >> (8 * i));
    out[8 + i] = static_cast<uint8_t>(hash.high64 >> (8 * i));
  }
  return out;
}

std::optional<fs::path> cache_path() {
  if (g_config.cacheDir == nullptr || g_config.cacheDir[0] == '\0') {
    return std::nullopt;
  }
  return fs::path(g_config.cacheDir) / "dawn_cache.db";
}

void close_db() {
  sqlite3_finalize(load_stmt);
  sqlite3_finalize(store_stmt);
  load_stmt = nullptr;
  store_stmt = nullptr;
  sqlite3_close(db);
  db = nullptr;
}

void init_abort() {
  init_failed = true;
  close_db();
}

bool ensure_schema_up_to_date() {
  sqlite::Transaction transaction(db, Log);
  if (!transaction.active()) {
    Log.report(DADAZA_LOG_ERROR, "Failed to open schema check transaction");
    return false;
  }
  if (sqlite::exec(db, "CREATE TABLE IF NOT EXISTS dadaza_schema(value INTEGER);") != SQLITE_OK) {
    Log.report(DADAZA_LOG_ERROR, "Failed to create schema table: {}", sqlite::last_error(db));
    return false;
  }
  bool current = false;
  if (sqlite::exec(db, fmt::format("SELECT * FROM dadaza_schema WHERE value = {}", SchemaVersion), &current) !=
      SQLITE_OK) {
    Log.report(DADAZA_LOG_ERROR, "Failed to check schema table: {}", sqlite::last_error(db));
    return false;
  }
  if (current) {
    return true;  // nothing changed: the check rolls back
  }
  if (sqlite::exec(db, fmt::format(fmt::runtime(SchemaScript), SchemaVersion)) != SQLITE_OK) {
    Log.report(DADAZA_LOG_ERROR, "Failed to update schema: {}", sqlite::last_error(db));
    return false;
  }
  transaction.commit();
  return true;
}

// The file is a cache: one that is not a database, or a damaged one, is started again.
bool damaged(int code) {
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// Opens and checks the file; the SQLite result code that stopped it (SQLITE_OK when the cache is ready).
int open_and_check(const fs::path& path) {
  std::string name = path.string();
  int result = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (result != SQLITE_OK) {
    Log.report(DADAZA_LOG_ERROR, "Failed to open database: {}", sqlite::last_error(db));
    return result;
  }
  sqlite3_extended_result_codes(db, 1);
  result = sqlite::exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  if (result != SQLITE_OK) {
    Log.report(DADAZA_LOG_ERROR, "Failed to set pragmas: {}", sqlite::last_error(db));
    return result;
  }
  if (!ensure_schema_up_to_date()) {
    Log.report(DADAZA_LOG_ERROR, "Failed to validate schema");
    result = sqlite3_extended_errcode(db);
    return result != SQLITE_OK ? result : SQLITE_ERROR;
  }
  result = sqlite3_prepare_v3(db, LoadSql, -1, SQLITE_PREPARE_PERSISTENT, &load_stmt, nullptr);
  if (result == SQLITE_OK) {
    result = sqlite3_prepare_v3(db, StoreSql, -1, SQLITE_PREPARE_PERSISTENT, &store_stmt, nullptr);
  }
  if (result != SQLITE_OK) {
    Log.report(DADAZA_LOG_ERROR, "Failed to prepare statement: {}", sqlite::last_error(db));
  }
  return result;
}

bool cache_init_core() {
  Log.report(DADAZA_LOG_DEBUG, "SQLite version {}", sqlite3_libversion());
  std::optional<fs::path> path = cache_path();
  if (!path) {
    Log.report(DADAZA_LOG_ERROR, "No cache directory for the Dawn cache");
    return false;
  }
  Log.report(DADAZA_LOG_DEBUG, "Using dawn cache at {}", path->string());
  int result = open_and_check(*path);
  if (result == SQLITE_OK) {
    return true;
  }
  if (!damaged(result)) {
    return false;
  }
  close_db();
  Log.report(DADAZA_LOG_WARNING, "Dawn cache at {} is not a usable database; starting a new one", path->string());
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path file = *path;
    file += suffix;
    fs::remove(file, ec);
    if (ec) {
      Log.report(DADAZA_LOG_ERROR, "Failed to remove {}: {}", file.string(), ec.message());
      return false;
    }
  }
  return open_and_check(*path) == SQLITE_OK;
}

// Called with the mutex held at the start of every entry point.
bool cache_init() {
  if (init_failed) {
    return false;
  }
  if (db != nullptr) {
    return true;
  }
  if (cache_init_core()) {
    Log.report(DADAZA_LOG_DEBUG, "SQLite cache init succeeded");
    return true;
  }
  Log.report(DADAZA_LOG_ERROR, "SQLite DB init failed");
  init_abort();
  return false;
}

std::optional<uint64_t> select_uint64(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    Log.report(DADAZA_LOG_ERROR, "Failed to prepare statement '{}': {}", sql, sqlite::last_error(db));
    return std::nullopt;
  }
  std::optional<uint64_t> value;
  int step = sqlite3_step(stmt);
  if (step == SQLITE_ROW) {
    value = static_cast<uint64_t>(sqlite3_column_int64(stmt, 0));
  } else if (step != SQLITE_DONE) {
    Log.report(DADAZA_LOG_ERROR, "Failed to execute statement '{}': {}", sql, sqlite::last_error(db));
  }
  sqlite3_finalize(stmt);
  return value;
}

bool fill_used_key_table() {
  if (sqlite::exec(db, "CREATE TEMP TABLE IF NOT EXISTS cache_keys_used (key BLOB PRIMARY KEY NOT NULL);"
                       "DELETE FROM cache_keys_used;") != SQLITE_OK) {
    Log.report(DADAZA_LOG_ERROR, "Failed to prepare dawn cache prune key table: {}", sqlite::last_error(db));
    return false;
  }
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO cache_keys_used (key) VALUES (?)", -1, &insert, nullptr) !=
      SQLITE_OK) {
    Log.report(DADAZA_LOG_ERROR, "Failed to prepare dawn cache prune key insert: {}", sqlite::last_error(db));
    return false;
  }
  bool ok = true;
  for (const Key& key : cache_keys_used) {
    if (sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
      Log.report(DADAZA_LOG_ERROR, "Failed to bind dawn cache prune key: {}", sqlite::last_error(db));
      ok = false;
    } else if (sqlite3_step(insert) != SQLITE_DONE) {
      Log.report(DADAZA_LOG_ERROR, "Failed to insert dawn cache prune key: {}", sqlite::last_error(db));
      ok = false;
    }
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
    if (!ok) {
      break;
    }
  }
  sqlite3_finalize(insert);
  return ok;
}

// Copies or decompresses the row the load statement stands on into `value`; the bytes delivered, 0 on a miss.
size_t read_row(void* value, size_t valueSize) {
  const void* stored = sqlite3_column_blob(load_stmt, 0);
  size_t storedSize = static_cast<size_t>(sqlite3_column_bytes(load_stmt, 0));
  int64_t size = sqlite3_column_int64(load_stmt, 1);
  bool compressed = sqlite3_column_int(load_stmt, 2) != 0;
  if (size < 0) {
    Log.report(DADAZA_LOG_WARNING, "Cache entry has a negative size {}", size);
    return 0;
  }
  if (value == nullptr || valueSize != static_cast<uint64_t>(size)) {
    return static_cast<size_t>(size);
  }
  if (compressed) {
    // A frame that names another length is refused before anything is written into the buffer.
    unsigned long long framed = ZSTD_getFrameContentSize(stored, storedSize);
    if (framed != ZSTD_CONTENTSIZE_ERROR && framed != ZSTD_CONTENTSIZE_UNKNOWN && framed != valueSize) {
      Log.report(DADAZA_LOG_ERROR, "zstd decompression size mismatch: expected {}, got {}", valueSize, framed);
      return 0;
    }
    size_t got = ZSTD_decompress(value, valueSize, stored, storedSize);
    if (ZSTD_isError(got)) {
      Log.report(DADAZA_LOG_ERROR, "zstd decompression error: {}", ZSTD_getErrorName(got));
      return 0;
    }
    if (got != valueSize) {
      Log.report(DADAZA_LOG_ERROR, "zstd decompression size mismatch: expected {}, got {}", valueSize, got);
      return 0;
    }
    return valueSize;
  }
  if (stored == nullptr && valueSize != 0) {
    Log.report(DADAZA_LOG_ERROR, "Cache entry is missing raw value data");
    return 0;
  }
  if (storedSize != valueSize) {
    Log.report(DADAZA_LOG_WARNING, "Cache entry holds {} raw bytes for a size of {}", storedSize, valueSize);
    return 0;
  }
  if (valueSize != 0) {
    std::memcpy(value, stored, valueSize);
  }
  return valueSize;
}

size_t load(const void* key, size_t keySize, void* value, size_t valueSize) {
  std::lock_guard lock(cache_mutex);
  if (!cache_init()) {
    return 0;
  }
  sqlite::Transaction transaction(db, Log, "BEGIN");
  if (!transaction.active()) {
    Log.report(DADAZA_LOG_ERROR, "Failed to open load transaction");
    return 0;
  }
  // The read transaction always ends with its rollback.
  Key hashed = hash_key(key, keySize);
  if (check(sqlite3_bind_blob(load_stmt, 1, hashed.data(), static_cast<int>(hashed.size()), SQLITE_TRANSIENT)) !=
      SQLITE_OK) {
    return 0;
  }
  int step = sqlite3_step(load_stmt);
  size_t result = 0;
  if (step == SQLITE_ROW) {
    result = read_row(value, valueSize);
    if (result != 0 && value != nullptr && result == valueSize) {
      cache_keys_used.push_back(hashed);
    }
  } else if (step != SQLITE_DONE) {
    Log.report(DADAZA_LOG_ERROR, "Looking up cache key failed: {}", sqlite::last_error(db));
  }
  sqlite3_reset(load_stmt);
  sqlite3_clear_bindings(load_stmt);
  return result;
}

void store(const void* key, size_t keySize, const void* value, size_t valueSize) {
  std::lock_guard lock(cache_mutex);
  if (!cache_init()) {
    return;
  }
  sqlite::Transaction transaction(db, Log);
  if (!transaction.active()) {
    Log.report(DADAZA_LOG_ERROR, "Failed to open store transaction");
    return;
  }
  size_t bound = ZSTD_compressBound(valueSize);
  if (ZSTD_isError(bound)) {
    Log.report(DADAZA_LOG_ERROR, "Failed to calculate ZSTD_compressBound: {}", ZSTD_getErrorName(bound));
    return;
  }
  if (compress_buffer.size() < bound) {
    compress_buffer.resize(bound);
  }
  size_t packed = ZSTD_compress(compress_buffer.data(), compress_buffer.size(), value, valueSize, 0);
  if (ZSTD_isError(packed)) {
    Log.report(DADAZA_LOG_ERROR, "ZSTD compression error: {}", ZSTD_getErrorName(packed));
    return;
  }
  bool compressed = packed < valueSize;
  Key hashed = hash_key(key, keySize);
  bool bound_ok =
      check(sqlite3_bind_blob(store_stmt, 1, hashed.data(), static_cast<int>(hashed.size()), SQLITE_TRANSIENT)) ==
      SQLITE_OK;
  if (compressed) {
    bound_ok &= check(sqlite3_bind_blob64(store_stmt, 2, compress_buffer.data(), packed, SQLITE_STATIC)) == SQLITE_OK;
  } else {
    // An empty blob still binds as a blob (a null pointer would bind NULL).
    static const uint8_t empty = 0;
    bound_ok &= check(sqlite3_bind_blob64(store_stmt, 2, valueSize != 0 ? value : &empty, valueSize,
                                          SQLITE_TRANSIENT)) == SQLITE_OK;
  }
  bound_ok &= check(sqlite3_bind_int64(store_stmt, 3, static_cast<sqlite3_int64>(valueSize))) == SQLITE_OK;
  bound_ok &= check(sqlite3_bind_int(store_stmt, 4, compressed ? 1 : 0)) == SQLITE_OK;
  int step = bound_ok ? sqlite3_step(store_stmt) : SQLITE_MISUSE;
  sqlite3_reset(store_stmt);
  sqlite3_bind_null(store_stmt, 2);
  sqlite3_bind_null(store_stmt, 4);
  if (step != SQLITE_DONE) {
    Log.report(DADAZA_LOG_ERROR, "Failed to insert row: {}", sqlite::last_error(db));
    return;
  }
  if (transaction.commit()) {
    cache_keys_used.push_back(hashed);
  }
}

void prune() {
  std::lock_guard lock(cache_mutex);
  if (!cache_init()) {
    return;
  }
  if (cache_keys_used.empty()) {
    Log.report(DADAZA_LOG_WARNING, "Skipping Dawn cache prune because no cache keys were used");
    return;
  }
  uint64_t deleted = 0;
  std::optional<uint64_t> total;
  {
    sqlite::Transaction transaction(db, Log);
    if (!transaction.active()) {
      Log.report(DADAZA_LOG_ERROR, "Failed to open dawn cache prune transaction");
      return;
    }
    if (!fill_used_key_table()) {
      return;
    }
    total = select_uint64(CountSql);
    if (!total) {
      return;
    }
    if (sqlite::exec(db, "DELETE FROM cache WHERE NOT EXISTS (  SELECT 1 FROM cache_keys_used WHERE "
                         "cache_keys_used.key = cache.key)") != SQLITE_OK) {
      Log.report(DADAZA_LOG_ERROR, "Failed to prune dawn cache rows: {}", sqlite::last_error(db));
      return;
    }
    deleted = static_cast<uint64_t>(sqlite3_changes64(db));
    if (!transaction.commit()) {
      return;
    }
  }
  if (deleted == 0) {
    Log.report(DADAZA_LOG_DEBUG, "Dawn cache prune completed; no stale entries found");
    return;
  }
  Log.report(DADAZA_LOG_INFO, "Pruned {} stale Dawn cache entries", deleted);
  if (*total > 0 && deleted * 100 >= *total * 25 && sqlite::exec(db, "VACUUM;") != SQLITE_OK) {
    Log.report(DADAZA_LOG_WARNING, "Failed to vacuum dawn cache after pruning: {}", sqlite::last_error(db));
    return;
  }
  if (sqlite::exec(db, "PRAGMA wal_checkpoint(TRUNCATE);") != SQLITE_OK) {
    Log.report(DADAZA_LOG_WARNING, "Failed to checkpoint dawn cache WAL: {}", sqlite::last_error(db));
  }
}

void shutdown() {
  compress_buffer = {};
  cache_keys_used = {};
  check(sqlite3_finalize(load_stmt));
  check(sqlite3_finalize(store_stmt));
  load_stmt = nullptr;
  store_stmt = nullptr;
  check(sqlite3_close(db));
  db = nullptr;
}

}  // namespace gpu_cache

size_t load_from_cache(const void* key, size_t keySize, void* value, size_t valueSize, void*) {
  return gpu_cache::load(key, keySize, value, valueSize);
}

void store_to_cache(const void* key, size_t keySize, const void* value, size_t valueSize, void*) {
  gpu_cache::store(key, keySize, value, valueSize);
}

void cache_prune() { gpu_cache::prune(); }

void cache_shutdown() { gpu_cache::shutdown(); }

namespace testing {

void reset_cache_failure() {
  std::lock_guard lock(gpu_cache::cache_mutex);
  gpu_cache::init_failed = false;
}

}  // namespace testing

}  // namespace dadaza::webgpu
