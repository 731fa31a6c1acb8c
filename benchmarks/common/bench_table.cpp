#include "bench_table.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

namespace bench {

bool smoke() {
  static const bool on = std::getenv("VELLUMIRE_BENCH_SMOKE") != nullptr;
  return on;
}

std::string mixed_payload(size_t size) {
  static const char* const kWords[] = {"the ",    "stage ", "actor ",  "lantern ", "room ",    "door ",
                                       "light ",  "Ashveil ", "spirit ", "bridge ", "gate ",  "shadow ",
                                       "water ",  "field ", "sword ",  "and ",    "of ",      "to "};
  std::mt19937 rng(1217);
  std::string data;
  data.reserve(size);
  const size_t third = size / 3;
  while (data.size() < third) {
    data += kWords[rng() % 18];
    if (rng() % 9 == 0) {
      data += ".\n";
    }
  }
  data.resize(third);
  while (data.size() < 2 * third) {
    data.push_back(static_cast<char>(rng()));
  }
  while (data.size() < size) {
    const size_t period = 1 + rng() % 64;
    const size_t stretch = 64 + rng() % 2048;
    const std::string unit = data.substr(rng() % third, period);
    for (size_t i = 0; i < stretch && data.size() < size; ++i) {
      data.push_back(unit[i % period]);
    }
  }
  return data;
}

namespace {

struct Figure {
  double rate = 0;
  bool bytes = false;
  std::string label;
};

// Keeps the median (or the only) figure of every benchmark and prints the table at the end.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!single && !median) {
        continue;
      }
      Figure figure;
      if (auto it = run.counters.find("bytes_per_second"); it != run.counters.end()) {
        figure.rate = it->second.value;
        figure.bytes = true;
      } else if (auto items = run.counters.find("items_per_second"); items != run.counters.end()) {
        figure.rate = items->second.value;
      }
      figure.label = run.report_label;
      std::string name = run.run_name.function_name;
      m_figures[name] = figure;
      if (std::find(m_order.begin(), m_order.end(), name) == m_order.end()) {
        m_order.push_back(name);
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n| path | figure | reference | ratio |\n|---|---|---|---|\n");
    const std::string suffix = kReferenceSuffix;
    for (const std::string& name : m_order) {
      if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        continue;
      }
      auto row = m_figures.find(name);
      auto reference = m_figures.find(name + suffix);
      if (row == m_figures.end() || reference == m_figures.end() || reference->second.rate <= 0) {
        continue;
      }
      std::printf("| %s | %s | %s %s | %.3f |\n", name.c_str(), format(row->second).c_str(),
                  reference->second.label.c_str(), format(reference->second).c_str(),
                  row->second.rate / reference->second.rate);
    }
    std::fflush(stdout);
  }

 private:
  static std::string format(const Figure& figure) {
    char text[64];
    if (figure.bytes) {
      std::snprintf(text, sizeof(text), "%.0f MB/s", figure.rate / 1e6);
    } else {
      std::snprintf(text, sizeof(text), "%.2f M/s", figure.rate / 1e6);
    }
    return text;
  }

  std::map<std::string, Figure> m_figures;
  std::vector<std::string> m_order;
};

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  bench::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
