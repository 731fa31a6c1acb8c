#include <cstdint>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "dadaza/config.h"
#include "testing/sdk_log.hpp"
#include "testing/temp_dir.hpp"
#include "webgpu/gpu_cache.hpp"

namespace {

namespace gpu = dadaza::webgpu;
namespace fs = std::filesystem;

std::vector<uint8_t> noise_bytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out(size);
  for (uint8_t& byte : out) {
    byte = static_cast<uint8_t>(random());
  }
  return out;
}

std::string key_text(int index) { return "blob key " + std::to_string(index); }

// Reads the cache file directly, as another connection.
class CacheFile {
 public:
  explicit CacheFile(const fs::path& path) {
    EXPECT_EQ(sqlite3_open(path.string().c_str(), &m_db), SQLITE_OK);
  }
  ~CacheFile() { sqlite3_close(m_db); }
  CacheFile(const CacheFile&) = delete;
  CacheFile& operator=(const CacheFile&) = delete;

  int64_t number(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
    int64_t value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return value;
  }
  void run(const std::string& sql) {
    EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
  }

 private:
  sqlite3* m_db = nullptr;
};

class DawnBlobCache : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedDir = dadaza::g_config.cacheDir;
    m_dirText = m_dir.path().string();
    dadaza::g_config.cacheDir = m_dirText.c_str();
    gpu::testing::reset_cache_failure();
  }
  void TearDown() override {
    gpu::cache_shutdown();
    gpu::testing::reset_cache_failure();
    dadaza::g_config.cacheDir = m_savedDir;
  }

  fs::path file() const { return m_dir / "dawn_cache.db"; }

  static void store(const std::string& key, const std::vector<uint8_t>& value) {
    gpu::store_to_cache(key.data(), key.size(), value.data(), value.size(), nullptr);
  }
  static size_t load(const std::string& key, std::vector<uint8_t>* out) {
    return gpu::load_from_cache(key.data(), key.size(), out != nullptr ? out->data() : nullptr,
                                out != nullptr ? out->size() : 0, nullptr);
  }
  // Loads a value by asking for its size first, as the device does.
  static std::vector<uint8_t> fetch(const std::string& key) {
    size_t size = load(key, nullptr);
    std::vector<uint8_t> out(size);
    EXPECT_EQ(load(key, &out), size);
    return out;
  }

  testing_support::TempDir m_dir;
  std::string m_dirText;
  const char* m_savedDir = nullptr;
};

TEST_F(DawnBlobCache, SizeQueryThenFill) {
  std::vector<uint8_t> blob = noise_bytes(1000, 1);
  store("a", blob);
  EXPECT_EQ(load("a", nullptr), 1000u);
  std::vector<uint8_t> wrong(999, 0xEE);
  EXPECT_EQ(load("a", &wrong), 1000u);
  EXPECT_EQ(wrong, std::vector<uint8_t>(999, 0xEE));  // nothing copied
  std::vector<uint8_t> out(1000);
  EXPECT_EQ(load("a", &out), 1000u);
  EXPECT_EQ(out, blob);
  EXPECT_EQ(load("missing", nullptr), 0u);
  EXPECT_TRUE(fs::exists(file()));
}

TEST_F(DawnBlobCache, RawAndCompressedRowsAndReplace) {
  std::vector<uint8_t> noise = noise_bytes(4096, 2);
  std::vector<uint8_t> repetitive(65536);
  std::iota(repetitive.begin(), repetitive.end(), 0);  // wraps every 256 bytes
  store("noise", noise);
  store("repetitive", repetitive);
  store("empty", {});
  {
    CacheFile db(file());
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM cache"), 3);
    EXPECT_EQ(db.number("SELECT compressed FROM cache WHERE size = 4096"), 0);
    EXPECT_EQ(db.number("SELECT length(value) FROM cache WHERE size = 4096"), 4096);
    EXPECT_EQ(db.number("SELECT compressed FROM cache WHERE size = 65536"), 1);
    EXPECT_LT(db.number("SELECT length(value) FROM cache WHERE size = 65536"), 65536);
    EXPECT_EQ(db.number("SELECT length(key) FROM cache WHERE size = 65536"), 16);
  }
  EXPECT_EQ(fetch("noise"), noise);
  EXPECT_EQ(fetch("repetitive"), repetitive);
  EXPECT_EQ(load("empty", nullptr), 0u);

  std::vector<uint8_t> replacement = noise_bytes(10, 3);
  store("noise", replacement);
  EXPECT_EQ(fetch("noise"), replacement);
  CacheFile db(file());
  EXPECT_EQ(db.number("SELECT COUNT(*) FROM cache"), 3);
}

TEST_F(DawnBlobCache, KeysPersistAcrossRuns) {
  std::vector<uint8_t> blob = noise_bytes(300, 4);
  store("kept", blob);
  gpu::cache_shutdown();
  EXPECT_EQ(fetch("kept"), blob);
}

// Rows the program never writes, edited in by hand: each is a miss and copies nothing.
TEST_F(DawnBlobCache, DamagedRowsAreMisses) {
  std::vector<uint8_t> compressible(2000, 7);
  store("bad frame", compressible);
  store("short frame", compressible);
  store("raw length", noise_bytes(100, 5));
  store("negative", noise_bytes(100, 6));
  gpu::cache_shutdown();
  {
    CacheFile db(file());
    db.run("UPDATE cache SET value = x'00112233' WHERE rowid = 1");
    db.run("UPDATE cache SET size = 3000 WHERE rowid = 2");
    db.run("UPDATE cache SET value = x'0102' WHERE rowid = 3");
    db.run("UPDATE cache SET size = -5 WHERE rowid = 4");
  }
  testing_support::SdkLogCapture log;
  struct Case {
    const char* key;
    size_t size;
    const char* message;
  };
  const Case cases[] = {
      {"bad frame", 2000, "zstd decompression error"},
      {"short frame", 3000, "zstd decompression size mismatch: expected 3000, got 2000"},
      {"raw length", 100, "Cache entry holds 2 raw bytes for a size of 100"},
      {"negative", 0, "Cache entry has a negative size -5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(load(c.key, nullptr), c.size);
    std::vector<uint8_t> out(c.size, 0xEE);
    if (c.size != 0) {
      EXPECT_EQ(load(c.key, &out), 0u);
      EXPECT_EQ(out, std::vector<uint8_t>(c.size, 0xEE));
    }
    bool logged = false;
    for (const std::string& line : log.messages(DADAZA_LOG_WARNING)) {
      logged |= line.find(c.message) != std::string::npos;
    }
    EXPECT_TRUE(logged) << c.message;
  }
}

struct PruneCase {
  int used;
  bool vacuumed;
};

class DawnBlobCachePrune : public DawnBlobCache, public ::testing::WithParamInterface<PruneCase> {};

TEST_P(DawnBlobCachePrune, DeletesUnusedRows) {
  for (int i = 0; i < 100; ++i) {
    store(key_text(i), noise_bytes(2000, static_cast<uint32_t>(i)));
  }
  gpu::cache_shutdown();  // a new run: nothing used yet
  for (int i = 0; i < GetParam().used; ++i) {
    EXPECT_EQ(fetch(key_text(i)).size(), 2000u);
  }
  testing_support::SdkLogCapture log;
  gpu::cache_prune();
  EXPECT_EQ(log.count(fmt::format("Pruned {} stale Dawn cache entries", 100 - GetParam().used)), 1u);
  CacheFile db(file());
  EXPECT_EQ(db.number("SELECT COUNT(*) FROM cache"), GetParam().used);
  EXPECT_EQ(db.number("PRAGMA freelist_count") == 0, GetParam().vacuumed);
  fs::path wal = file();
  wal += "-wal";
  EXPECT_EQ(fs::file_size(wal), 0u);  // checkpointed and truncated
  EXPECT_EQ(fetch(key_text(0)).size(), 2000u);
  EXPECT_EQ(load(key_text(99), nullptr), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shares, DawnBlobCachePrune, ::testing::Values(PruneCase{30, true}, PruneCase{80, false}));

TEST_F(DawnBlobCache, PruneWithoutUsedKeysWarnsAndKeepsRows) {
  store("a", noise_bytes(10, 7));
  gpu::cache_shutdown();
  testing_support::SdkLogCapture log;
  gpu::cache_prune();
  EXPECT_EQ(log.count("Skipping Dawn cache prune because no cache keys were used"), 1u);
  EXPECT_EQ(load("a", nullptr), 10u);
}

TEST_F(DawnBlobCache, OlderSchemaIsRebuilt) {
  {
    CacheFile db(file());
    db.run("CREATE TABLE dadaza_schema(value INTEGER); INSERT INTO dadaza_schema VALUES (1);"
           "CREATE TABLE cache (key BLOB, value BLOB); INSERT INTO cache VALUES (x'01', x'02');");
  }
  std::vector<uint8_t> blob = noise_bytes(50, 8);
  store("a", blob);
  EXPECT_EQ(fetch("a"), blob);
  CacheFile db(file());
  EXPECT_EQ(db.number("SELECT value FROM dadaza_schema"), 2);
  EXPECT_EQ(db.number("SELECT COUNT(*) FROM cache"), 1);
}

TEST_F(DawnBlobCache, DamagedFileIsReplaced) {
  std::string junk(8192, 'x');
  testing_support::write_file(file(), "not a database at all" + junk);
  testing_support::SdkLogCapture log;
  std::vector<uint8_t> blob = noise_bytes(50, 9);
  store("a", blob);
  EXPECT_EQ(log.count("Dawn cache at " + file().string() + " is not a usable database; starting a new one"), 1u);
  EXPECT_EQ(fetch("a"), blob);
}

TEST_F(DawnBlobCache, FailedStartLeavesTheCacheOff) {
  testing_support::write_file(m_dir / "plain", "x");
  std::string below = (m_dir / "plain" / "sub").string();
  dadaza::g_config.cacheDir = below.c_str();
  testing_support::SdkLogCapture log;
  store("a", noise_bytes(50, 10));
  EXPECT_EQ(load("a", nullptr), 0u);
  gpu::cache_prune();
  EXPECT_EQ(log.count("SQLite DB init failed"), 1u);  // tried once only
  dadaza::g_config.cacheDir = m_dirText.c_str();
  EXPECT_EQ(load("a", nullptr), 0u);  // still off for this process
  EXPECT_FALSE(fs::exists(file()));
}

}  // namespace
