#pragma once
// Crash reports: when the process dies of a fault (bad memory access, illegal instruction, arithmetic fault,
// stack overflow), a plain-text report goes to standard error and to the open log file. The writer runs in a
// broken process: no allocation, no stdio, no locks of its own, raw descriptor writes only.
#include <cstddef>
#include <cstdint>

namespace zuzuvavi::crash {

// Records the main executable, gives the calling thread an alternate signal stack and installs the fault
// handlers, keeping the handlers that were there before (they run after the report).
void install();

// Gives the calling thread its own alternate signal stack, so that a stack overflow on it is reported too.
// Threads that never call it still report every other fault.
void prepare_thread();

namespace detail {

struct ModuleInfo {
  uint64_t base = 0;
  uint64_t image_size = 0;  // 0 when unknown
  char path[1024] = {};
  uint8_t build_id[64] = {};
  uint32_t build_id_size = 0;  // 0 when none
  uint32_t age = 0;
};

struct Report {
  const char* reason = nullptr;
  uint64_t code = 0;
  bool has_code = false;
  uint64_t fault_address = 0;
  uint64_t pc = 0;
  bool has_pc = false;
  const uint64_t* frames = nullptr;
  size_t frame_count = 0;
};

constexpr size_t kMaxFrames = 128;

using ResolveModule = bool (*)(uint64_t address, ModuleInfo& out, void* user);
using SymbolFor = const char* (*)(uint64_t address, uint64_t& offset, void* user);

// The build this binary is (fixed when it is built).
struct BuildInfo {
  const char* version;
  const char* branch;
  const char* revision;
  const char* date;
  const char* type;
};
const BuildInfo& build_info();

// Writes one whole report to `fd`; a negative descriptor writes nothing.
void emit_report(int fd, const ModuleInfo& main_module, const Report& report, ResolveModule resolve,
                 SymbolFor symbol, void* user);

// Fills base, image size and build id (the GNU build-id note) of the loaded object whose program headers
// these are, at load bias `bias`. False when there are no loadable segments.
bool read_elf_module_info(const void* program_headers, size_t count, uint64_t bias, ModuleInfo& out);

// Finds the loaded object that holds `address`; false when none does.
bool find_module_info(uint64_t address, ModuleInfo& out);

// The signal's name ("SIGSEGV" ...), "SIGNAL" for others.
const char* signal_name(int signal);

// The main executable's record as `install` filled it.
const ModuleInfo& main_module();

}  // namespace detail
}  // namespace zuzuvavi::crash
