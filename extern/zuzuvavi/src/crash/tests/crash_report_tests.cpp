#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "testing/temp_dir.hpp"
#include "zuzuvavi/crash.hpp"
#include "zuzuvavi/log_config.hpp"

using namespace zuzuvavi::crash::detail;
using testing_support::TempDir;

namespace {

void set_path(ModuleInfo& module, const char* path) { std::strncpy(module.path, path, sizeof(module.path) - 1); }

ModuleInfo main_fixture() {
  ModuleInfo main{};
  main.base = 0x400000;
  set_path(main, "/usr/bin/vellumire");
  for (uint8_t i = 0; i < 16; ++i) {
    main.build_id[i] = i;
  }
  main.build_id_size = 16;
  main.age = 3;
  return main;
}

// Addresses in [0x10000, 0x20000) belong to a plugin with an ELF build id; everything else is unknown.
bool fake_resolve(uint64_t address, ModuleInfo& out, void* user) {
  ++*static_cast<int*>(user);
  if (address < 0x10000 || address >= 0x20000) {
    return false;
  }
  out = ModuleInfo{};
  out.base = 0x10000;
  out.image_size = 0x10000;
  set_path(out, "/opt/mods/a\"b\\c.so");
  for (uint8_t i = 0; i < 20; ++i) {
    out.build_id[i] = static_cast<uint8_t>(0xA0 + i);
  }
  out.build_id_size = 20;
  return true;
}

const char* fake_symbol(uint64_t address, uint64_t& offset, void*) {
  if (address == 0x10010) {
    offset = 0x10;
    return "mod_tick";
  }
  return nullptr;
}

std::string capture(const ModuleInfo& main, const Report& report, ResolveModule resolve, SymbolFor symbol,
                    void* user) {
  TempDir dir;
  auto path = dir / "report.txt";
  int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  emit_report(fd, main, report, resolve, symbol, user);
  ::close(fd);
  return testing_support::read_file(path);
}

std::string header() {
  const BuildInfo& b = build_info();
  return std::string("\n==================== APPLICATION CRASHED ====================\n") + "Build:       " +
         b.version + " (" + b.branch + ")\n" + "Revision:    " + b.revision + "  Date: " + b.date +
         "  Type: " + b.type + "\n" + "Platform:    linux / x86_64\n";
}

size_t count_of(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

}  // namespace

TEST(CrashReport_Text, WholeReportWithFakeResolver) {
  const ModuleInfo main = main_fixture();
  const uint64_t frames[] = {0x10010, 0x400123, 0x3};
  Report report;
  report.reason = "SIGSEGV";
  report.code = 11;
  report.has_code = true;
  report.fault_address = 0xdead0;
  report.pc = 0x10010;
  report.has_pc = true;
  report.frames = frames;
  report.frame_count = 3;
  int calls = 0;
  const std::string text = capture(main, report, fake_resolve, fake_symbol, &calls);

  const std::string mainId = "03020100-0504-0706-0809-0a0b0c0d0e0f-3";
  const std::string modId = "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3";
  const std::string modDetail =
      " module_base=0x10000 image_size=0x10000 rva=0x10 module=\"/opt/mods/a\\\"b\\\\c.so\" build_id=" + modId;
  const std::string expected =
      header() + "Module:      /usr/bin/vellumire\n" + "Module base: 0x400000\n" + "Build-ID:    " + mainId + "\n" +
      "Reason:      SIGSEGV (0xb)\n" + "Fault addr:  0xdead0\n" + "Crash PC:    0x10010" + modDetail + "\n" +
      "Backtrace:\n" + "#00 abs=0x10010" + modDetail + " mod_tick+0x10\n" +
      "#01 abs=0x400123 module_base=0x400000 rva=0x123 module=\"/usr/bin/vellumire\" build_id=" + mainId + "\n" +
      // Below the base of the module it is shown against.
      "#02 abs=0x3 module_base=0x400000 rva=0x0 module=\"/usr/bin/vellumire\" build_id=" + mainId + "\n" +
      std::string(56, '=') + "\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(calls, 4);
}

TEST(CrashReport_Text, FramesAreNumberedAndCappedAt128) {
  std::vector<uint64_t> frames(200, 0x400000);
  Report report;
  report.reason = "SIGILL";
  report.frames = frames.data();
  report.frame_count = frames.size();
  const std::string text = capture(main_fixture(), report, nullptr, nullptr, nullptr);
  EXPECT_NE(text.find("\n#00 abs="), std::string::npos);
  EXPECT_NE(text.find("\n#09 abs="), std::string::npos);
  EXPECT_NE(text.find("\n#10 abs="), std::string::npos);
  EXPECT_EQ(text.find("\n#010 abs="), std::string::npos);
  EXPECT_NE(text.find("\n#127 abs="), std::string::npos);
  EXPECT_EQ(text.find("\n#128 abs="), std::string::npos);
  EXPECT_EQ(count_of(text, " abs="), 128u);
  EXPECT_NE(text.find("Reason:      SIGILL\nFault addr:  0x0\nCrash PC:    (unavailable on this platform)\n"),
            std::string::npos);
}

TEST(CrashReport_Text, BuildIdForms) {
  struct Case {
    uint32_t size;
    uint32_t age;
    const char* text;
  } cases[] = {
      {16, 0, "Build-ID:    03020100-0504-0706-0809-0a0b0c0d0e0f\n"},
      {16, 12, "Build-ID:    03020100-0504-0706-0809-0a0b0c0d0e0f-12\n"},
      {4, 0, "Build-ID:    00010203\n"},
      {0, 7, "Build-ID:    (unavailable)\n"},
  };
  for (const auto& c : cases) {
    ModuleInfo main = main_fixture();
    main.build_id_size = c.size;
    main.age = c.age;
    Report report;
    report.reason = "SIGFPE";
    EXPECT_NE(capture(main, report, nullptr, nullptr, nullptr).find(c.text), std::string::npos) << c.text;
  }
}

TEST(CrashReport_Text, ModuleNamesFallBackToTheMainModule) {
  ModuleInfo main = main_fixture();
  set_path(main, "C:\\games\\vellumire.exe");
  const uint64_t frames[] = {0x10};
  Report report;
  report.reason = "SIGSEGV";
  report.frames = frames;
  report.frame_count = 1;
  // A resolved module without a path is named after the main module's file.
  auto noPath = [](uint64_t, ModuleInfo& out, void*) {
    out = ModuleInfo{};
    out.base = 0x8;
    return true;
  };
  std::string text = capture(main, report, noPath, nullptr, nullptr);
  EXPECT_NE(text.find("module=\"vellumire.exe\" build_id=(unavailable)"), std::string::npos) << text;
  EXPECT_NE(text.find("Module:      C:\\games\\vellumire.exe\n"), std::string::npos);
  // An unresolved address is shown against the main module, whose path is quoted with its backslashes doubled.
  text = capture(main, report, nullptr, nullptr, nullptr);
  EXPECT_NE(text.find("module=\"C:\\\\games\\\\vellumire.exe\""), std::string::npos) << text;
  set_path(main, "");
  std::memset(main.path, 0, sizeof(main.path));
  text = capture(main, report, noPath, nullptr, nullptr);
  EXPECT_NE(text.find("Module:      (unknown)\n"), std::string::npos);
  EXPECT_NE(text.find("module=\"(unknown)\""), std::string::npos);
}

TEST(CrashReport_Text, NegativeDescriptorWritesNothing) {
  Report report;
  report.reason = "SIGSEGV";
  emit_report(-1, main_fixture(), report, nullptr, nullptr, nullptr);  // must simply return
  SUCCEED();
}

TEST(CrashReport_Elf, ReadsLoadRangeAndBuildIdNote) {
  // A fake image: a PT_LOAD covering it all and a PT_NOTE with an unrelated note before the build id.
  alignas(8) uint8_t image[256] = {};
  auto put_note = [&](size_t at, uint32_t type, const char* name, const std::vector<uint8_t>& desc) {
    ElfW(Nhdr) h{};
    h.n_namesz = static_cast<ElfW(Word)>(std::strlen(name) + 1);
    h.n_descsz = static_cast<ElfW(Word)>(desc.size());
    h.n_type = type;
    std::memcpy(image + at, &h, sizeof(h));
    std::memcpy(image + at + sizeof(h), name, h.n_namesz);
    const size_t nameSize = (h.n_namesz + 3) & ~size_t{3};
    std::memcpy(image + at + sizeof(h) + nameSize, desc.data(), desc.size());
    return sizeof(h) + nameSize + ((desc.size() + 3) & ~size_t{3});
  };
  size_t at = 64;
  at += put_note(at, 1, "ABI", {1, 2, 3, 4});
  std::vector<uint8_t> id;
  for (uint8_t i = 0; i < 20; ++i) {
    id.push_back(static_cast<uint8_t>(0x10 + i));
  }
  const size_t noteEnd = at + put_note(at, NT_GNU_BUILD_ID, "GNU", id);

  ElfW(Phdr) headers[2] = {};
  headers[0].p_type = PT_LOAD;
  headers[0].p_vaddr = 0;
  headers[0].p_memsz = sizeof(image);
  headers[1].p_type = PT_NOTE;
  headers[1].p_vaddr = 64;
  headers[1].p_memsz = noteEnd - 64;
  const uint64_t bias = reinterpret_cast<uint64_t>(image);

  ModuleInfo info{};
  ASSERT_TRUE(read_elf_module_info(headers, 2, bias, info));
  EXPECT_EQ(info.base, bias);
  EXPECT_EQ(info.image_size, sizeof(image));
  EXPECT_EQ(info.build_id_size, 20u);
  EXPECT_EQ(std::memcmp(info.build_id, id.data(), 20), 0);

  // A note segment cut short is read up to its end and no further.
  headers[1].p_memsz = noteEnd - 64 - 4;
  info = ModuleInfo{};
  ASSERT_TRUE(read_elf_module_info(headers, 2, bias, info));
  EXPECT_EQ(info.build_id_size, 0u);

  // No loadable segment: not a module.
  EXPECT_FALSE(read_elf_module_info(headers + 1, 1, bias, info));
}

TEST(CrashReport_Elf, FindsThisProgramAndItsBuildId) {
  ModuleInfo info{};
  ASSERT_TRUE(find_module_info(reinterpret_cast<uint64_t>(&emit_report), info));
  EXPECT_GT(info.image_size, 0u);
  EXPECT_LE(info.base, reinterpret_cast<uint64_t>(&emit_report));
  EXPECT_EQ(info.build_id_size, 20u);  // the toolchain links a GNU build id
  EXPECT_FALSE(find_module_info(0x10, info));
}

// The crashing children below run in their own processes.
namespace {

// The child died of the fault, or (under a sanitizer, whose handler runs after ours) exited with a failure.
bool died_of(int status, int signal) {
  return (WIFSIGNALED(status) && WTERMSIG(status) == signal) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

[[gnu::noinline]] void crash_by_null_write() {
  // The pointer itself is volatile, so the compiler cannot see that it is null.
  volatile int* volatile p = nullptr;
  *p = 42;
}

// Recurses until the stack runs out; the limit only keeps the compiler from calling it endless.
[[gnu::noinline]] int overflow(int depth, int limit) {
  volatile char pad[4096];
  pad[0] = static_cast<char>(depth);
  if (depth == limit) {
    return pad[0];
  }
  return overflow(depth + 1, limit) + pad[0];
}

[[noreturn]] void previous_handler_crashes_again(int) {
  __builtin_trap();
}

}  // namespace

TEST(CrashReportDeathTest, CrashingChildLeavesItsReportOnStderrAndInTheLog) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must see the parent's folder
  TempDir dir;
  EXPECT_EXIT(
      {
        zuzuvavi::log::Options options;
        options.console = false;
        options.directory = dir.path();
        options.app_name = "crashtest";
        zuzuvavi::log::init(options);
        zuzuvavi::crash::install();
        crash_by_null_write();
      },
      [](int status) { return died_of(status, SIGSEGV); },
      "APPLICATION CRASHED(.|\n)*Reason:      SIGSEGV \\(0xb\\)\nFault addr:  0x0\nCrash PC:    0x[0-9a-f]+ "
      "module_base=(.|\n)*#00 abs=");
  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    log += testing_support::read_file(entry.path());
  }
  EXPECT_NE(log.find("==================== APPLICATION CRASHED ===================="), std::string::npos) << log;
  EXPECT_NE(log.find("Backtrace:\n#00 abs="), std::string::npos);
}

TEST(CrashReportDeathTest, StackOverflowIsReportedFromTheAlternateStack) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must see the parent's folder
  EXPECT_EXIT(
      {
        zuzuvavi::crash::install();
        overflow(0, std::numeric_limits<int>::max());
      },
      [](int status) { return died_of(status, SIGSEGV); }, "APPLICATION CRASHED(.|\n)*Reason:      SIGSEGV");
}

TEST(CrashReportDeathTest, SecondCrashWritesNoSecondReport) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must see the parent's folder
  TempDir dir;
  const auto errPath = dir / "stderr.txt";
  EXPECT_EXIT(
      {
        int fd = ::open(errPath.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ::dup2(fd, 2);
        // The handler that was there before runs after the report, and crashes once more.
        signal(SIGSEGV, previous_handler_crashes_again);
        zuzuvavi::crash::install();
        crash_by_null_write();
      },
      [](int status) { return died_of(status, SIGILL); }, "");
  const std::string err = testing_support::read_file(errPath);
  EXPECT_EQ(count_of(err, "APPLICATION CRASHED"), 1u) << err;
  EXPECT_NE(err.find("Reason:      SIGSEGV"), std::string::npos);
}
