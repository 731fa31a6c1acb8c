#pragma once
// What the archives report to the HD asset layer above the engine: archives loaded into memory and
// members copied out of archives. The host installs the hooks at start-up; a hook left null is skipped.
#include <cstdint>
#include <string_view>

struct JKRHdAssetHooks {
  // An archive loaded into memory by its disc entry number.
  void (*mountedArchive)(int32_t entryNum, const void* bytes, uint64_t size) = nullptr;
  // The archive whose bytes start at `bytes` is going away.
  void (*unmountedArchive)(const void* bytes) = nullptr;
  // A member copied out of an archive into the caller's memory; `archiveByte` is any address inside the
  // source archive's memory, or null.
  void (*copiedResource)(int32_t entryNum, std::string_view name, const void* copy, uint64_t size,
                         const void* archiveByte) = nullptr;
};

// Replaces the hooks; an empty record turns reporting off.
void JKRSetHdAssetHooks(const JKRHdAssetHooks& hooks);
const JKRHdAssetHooks& JKRGetHdAssetHooks();

// Calls of the installed hooks, each skipped when its hook is not set.
void JKRReportMountedArchive(int32_t entryNum, const void* bytes, uint64_t size);
void JKRReportUnmountedArchive(const void* bytes);
void JKRReportCopiedResource(int32_t entryNum, std::string_view name, const void* copy, uint64_t size,
                             const void* archiveByte);
