#pragma once
// The host's processor, memory, system and graphics adapters, written to the log once at start-up.
#include <cstdint>
#include <string>
#include <vector>

namespace dadaza {

void log_system_information();
std::string GetCpuModel();
uint64_t GetMemoryAmount();  // bytes
std::string GetOSVersion();
void LogMisc();
void LogGpus();

namespace detail {
// "model name" of the last processor listed, or "Unknown".
std::string cpu_model_from(const std::string& cpuinfo);
// "MemTotal" in bytes, or 0.
uint64_t memory_from(const std::string& meminfo);
// One description per display controller under a PCI device folder (`<root>/<device>/{class,vendor,device}`).
std::vector<std::string> gpus_from(const std::string& pciRoot);
}  // namespace detail

}  // namespace dadaza
