// Fault signals on an alternate stack. The handler writes one report, then hands the signal to whatever
// handled it before (the default action ends the process).
#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>

#include "zuzuvavi/crash.hpp"
#include "zuzuvavi/log_config.hpp"

namespace zuzuvavi::crash {
namespace detail {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr size_t kAltStackSize = 64 * 1024;

std::atomic<int> g_inCrash{0};
ModuleInfo g_main;
struct sigaction g_previous[NSIG];

void copy_path(char (&out)[1024], const char* text) {
  size_t n = 0;
  if (text != nullptr) {
    while (n < sizeof(out) - 1 && text[n] != '\0') {
      out[n] = text[n];
      ++n;
    }
  }
  out[n] = '\0';
}

void read_build_id_note(const uint8_t* notes, uint64_t size, ModuleInfo& out) {
  uint64_t offset = 0;
  while (size - offset >= sizeof(ElfW(Nhdr))) {
    ElfW(Nhdr) header;
    std::memcpy(&header, notes + offset, sizeof(header));
    offset += sizeof(header);
    const uint64_t nameSize = (static_cast<uint64_t>(header.n_namesz) + 3) & ~uint64_t{3};
    const uint64_t descSize = (static_cast<uint64_t>(header.n_descsz) + 3) & ~uint64_t{3};
    if (nameSize > size - offset || descSize > size - offset - nameSize) {
      return;
    }
    const uint8_t* name = notes + offset;
    const uint8_t* desc = notes + offset + nameSize;
    if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
        header.n_descsz > 0) {
      const uint32_t count = header.n_descsz > sizeof(out.build_id) ? sizeof(out.build_id) : header.n_descsz;
      std::memcpy(out.build_id, desc, count);
      out.build_id_size = count;
      return;
    }
    offset += nameSize + descSize;
  }
}

struct FindContext {
  uint64_t address;
  ModuleInfo* out;
  bool found;
};

int find_callback(struct dl_phdr_info* info, size_t, void* data) {
  auto* context = static_cast<FindContext*>(data);
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) {
      continue;
    }
    const uint64_t start = info->dlpi_addr + segment.p_vaddr;
    if (context->address >= start && context->address - start < segment.p_memsz) {
      *context->out = ModuleInfo{};
      read_elf_module_info(info->dlpi_phdr, info->dlpi_phnum, info->dlpi_addr, *context->out);
      copy_path(context->out->path, info->dlpi_name);
      context->found = true;
      return 1;
    }
  }
  return 0;
}

int main_callback(struct dl_phdr_info* info, size_t, void* data) {
  // The first object listed is the executable itself.
  read_elf_module_info(info->dlpi_phdr, info->dlpi_phnum, info->dlpi_addr, *static_cast<ModuleInfo*>(data));
  return 1;
}

bool resolve(uint64_t address, ModuleInfo& out, void*) { return find_module_info(address, out); }
const char* no_symbol(uint64_t, uint64_t&, void*) { return nullptr; }

void chain(int signal, siginfo_t* info) {
  // Put the earlier handling back; a fault re-raises itself when the instruction runs again, a sent
  // signal is raised once more and delivered when this handler returns.
  sigaction(signal, &g_previous[signal], nullptr);
  if (info == nullptr || info->si_code <= 0) {
    raise(signal);
  }
}

void emit(int fd, int signal, const siginfo_t* info, const void* context, const uint64_t* frames, size_t count,
          uint64_t pc, bool hasPc) {
  Report report;
  report.reason = signal_name(signal);
  report.code = static_cast<uint64_t>(signal);
  report.has_code = true;
  report.fault_address =
      signal == SIGSEGV && info != nullptr ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
  report.pc = pc;
  report.has_pc = hasPc;
  report.frames = frames;
  report.frame_count = count;
  emit_report(fd, g_main, report, resolve, no_symbol, nullptr);
}

void handle_fault(int signal, siginfo_t* info, void* context) {
  int expected = 0;
  if (!g_inCrash.compare_exchange_strong(expected, 1)) {
    chain(signal, info);
    return;
  }
  uint64_t pc = 0;
  bool hasPc = false;
#if defined(__x86_64__)
  if (context != nullptr) {
    pc = static_cast<uint64_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
    hasPc = true;
  }
#endif
  void* raw[kMaxFrames + 8];
  const int rawCount = backtrace(raw, static_cast<int>(kMaxFrames + 8));
  // The walk begins inside this handler; the report begins at the faulting instruction.
  uint64_t frames[kMaxFrames];
  size_t count = 0;
  int first = -1;
  for (int i = 0; hasPc && i < rawCount; ++i) {
    if (reinterpret_cast<uint64_t>(raw[i]) == pc) {
      first = i;
      break;
    }
  }
  if (first < 0) {
    if (hasPc) {
      frames[count++] = pc;
    }
    first = rawCount > 2 ? 2 : rawCount;  // the handler and the signal trampoline
  }
  for (int i = first; i < rawCount && count < kMaxFrames; ++i) {
    frames[count++] = reinterpret_cast<uint64_t>(raw[i]);
  }
  emit(2, signal, info, context, frames, count, pc, hasPc);
  const int logFd = zuzuvavi::log::file_descriptor();
  if (logFd >= 0) {
    emit(logFd, signal, info, context, frames, count, pc, hasPc);
  }
  chain(signal, info);
}

struct AltStack {
  std::unique_ptr<char[]> memory;
  ~AltStack() {
    if (memory) {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
  }
};
thread_local AltStack t_altStack;

}  // namespace

bool read_elf_module_info(const void* program_headers, size_t count, uint64_t bias, ModuleInfo& out) {
  if (program_headers == nullptr) {
    return false;
  }
  const auto* headers = static_cast<const ElfW(Phdr)*>(program_headers);
  uint64_t low = UINT64_MAX;
  uint64_t high = 0;
  for (size_t i = 0; i < count; ++i) {
    if (headers[i].p_type == PT_LOAD) {
      low = headers[i].p_vaddr < low ? headers[i].p_vaddr : low;
      const uint64_t end = headers[i].p_vaddr + headers[i].p_memsz;
      high = end > high ? end : high;
    }
  }
  if (low == UINT64_MAX) {
    return false;
  }
  low &= ~uint64_t{0xFFF};
  out.base = bias + low;
  out.image_size = high - low;
  out.build_id_size = 0;
  out.age = 0;
  for (size_t i = 0; i < count; ++i) {
    if (headers[i].p_type == PT_NOTE && out.build_id_size == 0) {
      read_build_id_note(reinterpret_cast<const uint8_t*>(bias + headers[i].p_vaddr), headers[i].p_memsz, out);
    }
  }
  return true;
}

bool find_module_info(uint64_t address, ModuleInfo& out) {
  out = ModuleInfo{};
  FindContext context{address, &out, false};
  dl_iterate_phdr(find_callback, &context);
  return context.found;
}

const char* signal_name(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGILL:
      return "SIGILL";
    case SIGFPE:
      return "SIGFPE";
    case SIGABRT:
      return "SIGABRT";
    case SIGTRAP:
      return "SIGTRAP";
    default:
      return "SIGNAL";
  }
}

const ModuleInfo& main_module() { return g_main; }

}  // namespace detail

void prepare_thread() {
  if (detail::t_altStack.memory) {
    return;
  }
  const size_t size = detail::kAltStackSize + static_cast<size_t>(MINSIGSTKSZ);
  auto memory = std::make_unique<char[]>(size);
  stack_t stack{};
  stack.ss_sp = memory.get();
  stack.ss_size = size;
  if (sigaltstack(&stack, nullptr) == 0) {
    detail::t_altStack.memory = std::move(memory);
  }
}

void install() {
  static bool installed = false;
  if (installed) {
    return;
  }
  installed = true;

  detail::ModuleInfo main{};
  dl_iterate_phdr(detail::main_callback, &main);
  char path[sizeof(main.path)];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  path[length > 0 ? length : 0] = '\0';
  detail::copy_path(main.path, path);
  // As on the other platform, the main record keeps only its base, path and build identity.
  main.image_size = 0;
  detail::g_main = main;

  // The first walk loads the unwinder; doing it now keeps the loader out of the crash path.
  void* warm[4];
  backtrace(warm, 4);

  prepare_thread();
  for (int signal : detail::kSignals) {
    struct sigaction action {};
    action.sa_sigaction = detail::handle_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &detail::g_previous[signal]);
  }
}

}  // namespace zuzuvavi::crash
