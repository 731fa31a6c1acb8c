// Archive lookups by path and by loaded address against std::unordered_map over the same keys.
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "bench_heaps.hpp"
#include "bench_table.hpp"
#include "testing/resource_archive.hpp"

namespace {

struct MountedArchive {
  JKRArchive* archive = nullptr;
  std::vector<std::string> paths;
  std::vector<void*> loaded;
};

MountedArchive mount_archive(int folders, int filesPerFolder) {
  testing_support::ResourceArchive arc("bench");
  MountedArchive mounted;
  for (int f = 0; f < folders; ++f) {
    const std::string folder = "folder" + std::to_string(f);
    arc.directory(folder);
    for (int i = 0; i < filesPerFolder; ++i) {
      const std::string path = folder + "/member" + std::to_string(i) + ".bin";
      arc.file(path, std::string(16 + i % 7, static_cast<char>('a' + i % 26)));
      mounted.paths.push_back(path);
    }
  }
  const std::string image = arc.build();
  JKRHeap* heap = engine_root_heap();
  void* buffer = JKRHeap::alloc(static_cast<u32>(image.size()), 32, heap);
  std::memcpy(buffer, image.data(), image.size());
  mounted.archive = JKRArchive::mount(buffer, heap, JKRArchive::MOUNT_DIRECTION_HEAD);
  for (const std::string& path : mounted.paths) {
    void* loaded = mounted.archive != nullptr ? mounted.archive->getResource(path.c_str()) : nullptr;
    if (loaded == nullptr) {
      mounted.archive = nullptr;  // every row refuses an archive whose members are not all found
      break;
    }
    mounted.loaded.push_back(loaded);
  }
  return mounted;
}

const MountedArchive& twelve_folders() {
  static const MountedArchive mounted = mount_archive(12, 24);
  return mounted;
}

const MountedArchive& one_wide_folder() {
  static const MountedArchive mounted = mount_archive(1, 2000);
  return mounted;
}

void lookup_by_path(benchmark::State& state, const MountedArchive& mounted) {
  if (mounted.archive == nullptr) {
    state.SkipWithError("archive not mounted");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mounted.archive->getResource(mounted.paths[i].c_str()));
    i = (i + 97) % mounted.paths.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void map_by_path(benchmark::State& state, const MountedArchive& mounted) {
  if (mounted.archive == nullptr) {
    state.SkipWithError("archive not mounted");
    return;
  }
  std::unordered_map<std::string, void*> map;
  for (size_t k = 0; k < mounted.paths.size(); ++k) {
    map.emplace(mounted.paths[k], mounted.loaded[k]);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(mounted.paths[i]));
    i = (i + 97) % mounted.paths.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("std::unordered_map::find");
}

void size_by_address(benchmark::State& state) {
  const MountedArchive& mounted = one_wide_folder();
  if (mounted.archive == nullptr) {
    state.SkipWithError("archive not mounted");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mounted.archive->getResSize(mounted.loaded[i]));
    i = (i + 97) % mounted.loaded.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void map_by_address(benchmark::State& state) {
  const MountedArchive& mounted = one_wide_folder();
  if (mounted.archive == nullptr) {
    state.SkipWithError("archive not mounted");
    return;
  }
  std::unordered_map<const void*, u32> map;
  for (size_t k = 0; k < mounted.loaded.size(); ++k) {
    map.emplace(mounted.loaded[k], static_cast<u32>(k));
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(mounted.loaded[i]));
    i = (i + 97) % mounted.loaded.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("std::unordered_map::find");
}

void twelve_by_path(benchmark::State& state) { lookup_by_path(state, twelve_folders()); }
void twelve_map(benchmark::State& state) { map_by_path(state, twelve_folders()); }
void wide_by_path(benchmark::State& state) { lookup_by_path(state, one_wide_folder()); }
void wide_map(benchmark::State& state) { map_by_path(state, one_wide_folder()); }

}  // namespace

BENCHMARK(twelve_by_path)->Name("archive getResource(path), 12 folders");
BENCHMARK(twelve_map)->Name("archive getResource(path), 12 folders/reference");
BENCHMARK(wide_by_path)->Name("archive getResource(path), 2000 files in one folder");
BENCHMARK(wide_map)->Name("archive getResource(path), 2000 files in one folder/reference");
BENCHMARK(size_by_address)->Name("archive getResSize(ptr), 2000 files");
BENCHMARK(map_by_address)->Name("archive getResSize(ptr), 2000 files/reference");
