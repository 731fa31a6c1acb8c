#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dadaza/device.hpp"
#include "dadaza/system_info.hpp"
#include "testing/sdk_log.hpp"
#include "testing/temp_dir.hpp"

namespace {

TEST(SystemInformation, ProcessorModelIsTheLastListed) {
  std::string cpuinfo =
      "processor\t: 0\nmodel name\t: First Model\n\nprocessor\t: 1\nmodel name\t: Example CPU @ 3.00GHz  \n";
  EXPECT_EQ(dadaza::detail::cpu_model_from(cpuinfo), "Example CPU @ 3.00GHz");
  EXPECT_EQ(dadaza::detail::cpu_model_from("processor : 0\n"), "Unknown");
}

TEST(SystemInformation, MemoryTotalIsReadInBytes) {
  EXPECT_EQ(dadaza::detail::memory_from("MemTotal:       16384000 kB\nMemFree: 1 kB\n"), uint64_t{16384000} * 1024);
  EXPECT_EQ(dadaza::detail::memory_from("nothing here"), 0u);
}

TEST(SystemInformation, DisplayControllersAreTheGpus) {
  testing_support::TempDir dir;
  testing_support::write_file(dir / "0000:00:02.0/class", "0x030000\n");
  testing_support::write_file(dir / "0000:00:02.0/vendor", "0x8086\n");
  testing_support::write_file(dir / "0000:00:02.0/device", "0x46a6\n");
  testing_support::write_file(dir / "0000:00:1f.3/class", "0x040300\n");
  testing_support::write_file(dir / "0000:01:00.0/class", "0x030200\n");
  testing_support::write_file(dir / "0000:01:00.0/vendor", "0x10de\n");
  testing_support::write_file(dir / "0000:01:00.0/device", "0x2204\n");
  std::filesystem::create_directories(dir / "drivers/nvidia");
  std::filesystem::create_directory_symlink(dir / "drivers/nvidia", dir / "0000:01:00.0/driver");
  auto gpus = dadaza::detail::gpus_from(dir.path().string());
  ASSERT_EQ(gpus.size(), 2u);
  EXPECT_EQ(gpus[0], "PCI 8086:46a6");
  EXPECT_EQ(gpus[1], "PCI 10de:2204 (nvidia)");
}

TEST(SystemInformation, LogLinesComeInTheirOrder) {
  testing_support::SdkLogCapture log;
  dadaza::log_system_information();
  int cpu = log.index_of("CPU model: ");
  int memory = log.index_of("Memory: ");
  int arch = log.index_of("Architecture: ");
  int os = log.index_of("OS: ");
  EXPECT_EQ(cpu, 0);
  EXPECT_LT(cpu, memory);
  EXPECT_LT(memory, arch);
  EXPECT_LT(arch, os);
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.module, "dadaza::system_info");
  }
}

TEST(MotionSensors, ReadingsTurnWithTheDisplay) {
  struct Case {
    int natural;
    int current;
    float x, y;
  };
  // Orientations: 1 landscape, 2 landscape flipped, 3 portrait, 4 portrait flipped.
  const Case cases[] = {
      {3, 1, -2.0f, 1.0f},   // one quarter turn: (x, y) -> (-y, x)
      {1, 2, -1.0f, -2.0f},  // landscape to landscape flipped: half turn
      {1, 1, 1.0f, 2.0f},
      {1, 3, 2.0f, -1.0f},   // three quarter turns: (x, y) -> (y, -x)
      {0, 1, 1.0f, 2.0f},    // unknown orientation: unchanged
  };
  for (const Case& c : cases) {
    float values[3] = {1.0f, 2.0f, 3.0f};
    dadaza::device::detail::rotate_to_display(values, 3, c.natural, c.current);
    EXPECT_FLOAT_EQ(values[0], c.x) << c.natural << "->" << c.current;
    EXPECT_FLOAT_EQ(values[1], c.y) << c.natural << "->" << c.current;
    EXPECT_FLOAT_EQ(values[2], 3.0f);
  }
  float one[1] = {5.0f};
  dadaza::device::detail::rotate_to_display(one, 1, 3, 1);
  EXPECT_FLOAT_EQ(one[0], 5.0f);
}

TEST(MotionSensors, DesktopHasNoMotorAndNoSensorsWithoutSdl) {
  EXPECT_FALSE(dadaza::device::rumble_available());
  float values[3] = {};
  EXPECT_FALSE(dadaza::device::gyro(values, 0));
  dadaza::device::shutdown();
}

}  // namespace
