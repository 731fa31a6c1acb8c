// libFuzzer entry point: "data_location.json" read from the bytes where the manager looks for it, the data
// folder it resolves to, and the descriptor written again and read back. Everything stays in a scratch
// folder: nothing here creates or moves a data folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "../../../backend.hpp"

namespace data_location_fuzz {

std::filesystem::path scratch() {
  std::error_code ec;
  const std::filesystem::path base =
      std::filesystem::exists("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  return base / ("vellumire-data-location-fuzz-" + std::to_string(getpid()));
}

}  // namespace data_location_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace detail = zuzuvavi::data::detail;
  const std::filesystem::path root = data_location_fuzz::scratch();
  detail::Environment environment;
  environment.preference_path = root / "prefs";
  environment.base_path = root / "program";
  environment.home_path = root / "home";
  environment.documents_path = root / "home" / "Documents";
  std::error_code ec;
  std::filesystem::create_directories(environment.preference_path, ec);
  {
    std::ofstream out(environment.preference_path / detail::kDescriptorFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  zuzuvavi::data::Options options;
  options.portable_directory = "data";
  detail::ManagerBackend backend(options, environment);
  if (auto located = backend.read_location_descriptor()) {
    backend.resolve_data_path(located->descriptor);
    const std::filesystem::path copy = root / "written" / detail::kDescriptorFileName;
    std::filesystem::create_directories(copy.parent_path(), ec);
    backend.write_descriptor(copy, located->descriptor);
    std::filesystem::rename(copy, environment.preference_path / detail::kDescriptorFileName, ec);
    backend.read_location_descriptor();
  }
  backend.resolve_data_path(std::nullopt);
  std::filesystem::remove_all(root, ec);
  return 0;
}
