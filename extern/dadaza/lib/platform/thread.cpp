#include "dadaza/thread.hpp"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

namespace dadaza::thread {
namespace {

constexpr const char* kCpuRoot = "/sys/devices/system/cpu";

std::mutex sDomainMutex;
std::optional<CacheDomain> sDomain;
bool sDomainComputed = false;

std::string read_line(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
    line.pop_back();
  }
  return line;
}

bool parse_u32(std::string_view text, uint32_t& value) {
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::vector<uint32_t> current_affinity() {
  std::vector<uint32_t> cpus;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (pthread_getaffinity_np(pthread_self(), sizeof(set), &set) != 0) {
    return cpus;
  }
  for (uint32_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) {
      cpus.push_back(cpu);
    }
  }
  return cpus;
}

bool apply_domain(const CacheDomain& domain) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const Processor& p : domain.processors) {
    if (p.number < CPU_SETSIZE) {
      CPU_SET(p.number, &set);
    }
  }
  return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
}

void pin_to_shared_cache() {
  std::lock_guard guard(sDomainMutex);
  if (sDomainComputed) {
    if (sDomain) {
      apply_domain(*sDomain);
    }
    return;
  }
  sDomainComputed = true;
  int cpu = sched_getcpu();
  if (cpu < 0) {
    return;
  }
  CacheDomain domain = detail::compute_cache_domain(kCpuRoot, static_cast<uint32_t>(cpu), current_affinity());
  if (domain.processors.empty() || !apply_domain(domain)) {
    return;
  }
  sDomain = std::move(domain);
}

void set_priority(uint32_t priority) {
  auto tid = static_cast<id_t>(syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, tid, detail::nice_value(priority));
}

}  // namespace

void set_current(const Options& options) {
  if (!options.name.empty()) {
    // The kernel keeps 15 bytes of a thread's name.
    std::string name = options.name.substr(0, 15);
    pthread_setname_np(pthread_self(), name.c_str());
  }
  set_priority(options.priority);
  if (options.pinToSharedCache == 1) {
    pin_to_shared_cache();
  }
}

namespace detail {

int nice_value(uint32_t priority) {
  switch (priority) {
    case 0: return 19;
    case 2: return -10;
    default: return 0;
  }
}

std::vector<uint32_t> parse_cpu_list(const std::string& text) {
  std::vector<uint32_t> cpus;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    size_t dash = part.find('-');
    uint32_t first = 0;
    uint32_t last = 0;
    if (dash == std::string::npos) {
      if (!parse_u32(part, first)) {
        continue;
      }
      last = first;
    } else if (!parse_u32(std::string_view(part).substr(0, dash), first) ||
               !parse_u32(std::string_view(part).substr(dash + 1), last) || last < first || last - first > 4096) {
      continue;
    }
    for (uint32_t cpu = first; cpu <= last; ++cpu) {
      cpus.push_back(cpu);
    }
  }
  return cpus;
}

CacheDomain compute_cache_domain(const std::string& cpuRoot, uint32_t cpu, const std::vector<uint32_t>& allowed) {
  namespace fs = std::filesystem;
  fs::path cacheDir = fs::path(cpuRoot) / ("cpu" + std::to_string(cpu)) / "cache";
  std::error_code ec;
  std::vector<uint32_t> indices;
  for (const auto& entry : fs::directory_iterator(cacheDir, ec)) {
    std::string name = entry.path().filename().string();
    uint32_t index = 0;
    if (name.rfind("index", 0) == 0 && parse_u32(std::string_view(name).substr(5), index)) {
      indices.push_back(index);
    }
  }
  std::sort(indices.begin(), indices.end());

  CacheDomain best;
  std::vector<uint32_t> bestCpus;
  for (uint32_t index : indices) {
    fs::path dir = cacheDir / ("index" + std::to_string(index));
    std::string type = read_line(dir / "type");
    if (type != "Data" && type != "Unified") {
      continue;
    }
    uint32_t level = 0;
    if (!parse_u32(read_line(dir / "level"), level) || level > 255) {
      continue;
    }
    std::vector<uint32_t> cpus = parse_cpu_list(read_line(dir / "shared_cpu_list"));
    if (std::find(cpus.begin(), cpus.end(), cpu) == cpus.end()) {
      continue;
    }
    if (level > best.level) {
      best.level = static_cast<uint8_t>(level);
      bestCpus = std::move(cpus);
    }
  }
  for (uint32_t number : bestCpus) {
    if (allowed.empty() || std::find(allowed.begin(), allowed.end(), number) != allowed.end()) {
      best.processors.push_back(Processor{0, number});
    }
  }
  if (best.processors.empty()) {
    best.level = 0;
  }
  return best;
}

}  // namespace detail
}  // namespace dadaza::thread
