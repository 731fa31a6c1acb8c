#include <gtest/gtest.h>

#include <pthread.h>

#include <string>

#include "dadaza/thread.hpp"
#include "testing/temp_dir.hpp"

namespace {

using dadaza::thread::Processor;
using dadaza::thread::detail::compute_cache_domain;
using dadaza::thread::detail::parse_cpu_list;

void add_cache(const testing_support::TempDir& dir, int cpu, int index, const std::string& type, int level,
               const std::string& shared) {
  std::string base = "cpu" + std::to_string(cpu) + "/cache/index" + std::to_string(index) + "/";
  testing_support::write_file(dir / (base + "type"), type + "\n");
  testing_support::write_file(dir / (base + "level"), std::to_string(level) + "\n");
  testing_support::write_file(dir / (base + "shared_cpu_list"), shared + "\n");
}

std::vector<uint32_t> numbers(const dadaza::thread::CacheDomain& domain) {
  std::vector<uint32_t> out;
  for (const Processor& p : domain.processors) {
    EXPECT_EQ(p.group, 0);
    out.push_back(p.number);
  }
  return out;
}

TEST(ThreadPinning, CpuListsParseRangesAndSkipJunk) {
  EXPECT_EQ(parse_cpu_list("0-3,8,10-11"), (std::vector<uint32_t>{0, 1, 2, 3, 8, 10, 11}));
  EXPECT_EQ(parse_cpu_list("x,5-2,7"), (std::vector<uint32_t>{7}));
  EXPECT_TRUE(parse_cpu_list("").empty());
}

TEST(ThreadPinning, DomainIsTheLargestSharedDataCacheNarrowedByAffinity) {
  testing_support::TempDir dir;
  add_cache(dir, 2, 0, "Data", 1, "2");
  add_cache(dir, 2, 1, "Instruction", 1, "2");
  add_cache(dir, 2, 2, "Unified", 2, "2-3");
  add_cache(dir, 2, 3, "Unified", 3, "0-7");
  auto domain = compute_cache_domain(dir.path().string(), 2, {});
  EXPECT_EQ(domain.level, 3);
  EXPECT_EQ(numbers(domain), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));

  auto narrowed = compute_cache_domain(dir.path().string(), 2, {1, 2, 9});
  EXPECT_EQ(numbers(narrowed), (std::vector<uint32_t>{1, 2}));
}

TEST(ThreadPinning, NoMatchingCacheGivesNoDomain) {
  testing_support::TempDir dir;
  add_cache(dir, 0, 0, "Instruction", 1, "0");
  add_cache(dir, 0, 1, "Unified", 2, "4-5");  // does not contain the caller
  EXPECT_TRUE(compute_cache_domain(dir.path().string(), 0, {}).processors.empty());
  EXPECT_TRUE(compute_cache_domain(dir.path().string(), 7, {}).processors.empty());
  add_cache(dir, 0, 2, "Unified", 3, "0-1");
  EXPECT_TRUE(compute_cache_domain(dir.path().string(), 0, {5}).processors.empty());
}

TEST(ThreadSetup, PriorityOutsideTheKnownThreeRunsAtNormal) {
  EXPECT_EQ(dadaza::thread::detail::nice_value(0), 19);
  EXPECT_EQ(dadaza::thread::detail::nice_value(1), 0);
  EXPECT_EQ(dadaza::thread::detail::nice_value(2), -10);
  EXPECT_EQ(dadaza::thread::detail::nice_value(3), 0);
}

TEST(ThreadSetup, ThreadAppliesItsNameBeforeTheBodyRuns) {
  std::string seen;
  {
    dadaza::thread::Thread worker({"Dadaza render worker", 1, 1}, [&](std::stop_token) {
      char name[32] = {};
      pthread_getname_np(pthread_self(), name, sizeof(name));
      seen = name;
    });
  }
  EXPECT_EQ(seen, "Dadaza render w");
}

}  // namespace
