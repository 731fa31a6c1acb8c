// On this host the processor comes from /proc/cpuinfo, memory from /proc/meminfo, the system from uname and
// the distribution's release file, and the graphics adapters from the PCI devices in /sys.
#include "dadaza/system_info.hpp"

#include <sys/utsname.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dadaza/logging.hpp"

namespace dadaza {
namespace {

const Module SystemInfoLog("dadaza::system_info");

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string trim(std::string text) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
  text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
  return text;
}

std::string os_release_name() {
  std::istringstream in(read_text("/etc/os-release"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      std::string value = line.substr(12);
      value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
      return value;
    }
  }
  return {};
}

}  // namespace

namespace detail {

std::string cpu_model_from(const std::string& cpuinfo) {
  std::istringstream in(cpuinfo);
  std::string line;
  std::string model;
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    if (colon != std::string::npos && trim(line.substr(0, colon)) == "model name") {
      model = trim(line.substr(colon + 1));
    }
  }
  return model.empty() ? "Unknown" : model;
}

uint64_t memory_from(const std::string& meminfo) {
  std::istringstream in(meminfo);
  std::string key;
  uint64_t value = 0;
  std::string unit;
  while (in >> key >> value >> unit) {
    if (key == "MemTotal:") {
      return unit == "kB" ? value * 1024 : value;
    }
  }
  return 0;
}

std::vector<std::string> gpus_from(const std::string& pciRoot) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  std::vector<fs::path> devices;
  for (const auto& entry : fs::directory_iterator(pciRoot, ec)) {
    devices.push_back(entry.path());
  }
  std::sort(devices.begin(), devices.end());
  for (const fs::path& device : devices) {
    std::string cls = trim(read_text(device / "class"));
    // PCI class 0x03: display controllers.
    if (cls.rfind("0x03", 0) != 0) {
      continue;
    }
    std::string vendor = trim(read_text(device / "vendor"));
    std::string product = trim(read_text(device / "device"));
    std::string text = "PCI " + (vendor.size() > 2 ? vendor.substr(2) : vendor) + ":" +
                       (product.size() > 2 ? product.substr(2) : product);
    fs::path driver = fs::read_symlink(device / "driver", ec);
    if (!ec && !driver.filename().empty()) {
      text += " (" + driver.filename().string() + ")";
    }
    out.push_back(text);
  }
  return out;
}

}  // namespace detail

std::string GetCpuModel() { return detail::cpu_model_from(read_text("/proc/cpuinfo")); }

uint64_t GetMemoryAmount() { return detail::memory_from(read_text("/proc/meminfo")); }

std::string GetOSVersion() {
  utsname name{};
  if (uname(&name) != 0) {
    SystemInfoLog.report(DADAZA_LOG_ERROR, "uname failed");
    return "Unknown";
  }
  std::string text = std::string(name.sysname) + " " + name.release;
  std::string release = os_release_name();
  if (!release.empty()) {
    text += " (" + release + ")";
  }
  return text;
}

void LogMisc() {
  utsname name{};
  std::string arch = uname(&name) == 0 ? name.machine : "Unknown";
  SystemInfoLog.report(DADAZA_LOG_INFO, "Architecture: {}", arch);
}

void LogGpus() {
  std::vector<std::string> gpus = detail::gpus_from("/sys/bus/pci/devices");
  for (const std::string& gpu : gpus) {
    SystemInfoLog.report(DADAZA_LOG_INFO, "Detected GPU: {}", gpu);
  }
}

void log_system_information() {
  SystemInfoLog.report(DADAZA_LOG_INFO, "CPU model: {}", GetCpuModel());
  SystemInfoLog.report(DADAZA_LOG_INFO, "Memory: {} MiB", GetMemoryAmount() >> 20);
  LogMisc();
  SystemInfoLog.report(DADAZA_LOG_INFO, "OS: {}", GetOSVersion());
  LogGpus();
}

}  // namespace dadaza
