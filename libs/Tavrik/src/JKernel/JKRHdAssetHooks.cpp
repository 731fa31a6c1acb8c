#include "JKernel/JKRHdAssetHooks.h"

namespace {

JKRHdAssetHooks sHdAssetHooks;

}  // namespace

void JKRSetHdAssetHooks(const JKRHdAssetHooks& hooks) { sHdAssetHooks = hooks; }

const JKRHdAssetHooks& JKRGetHdAssetHooks() { return sHdAssetHooks; }

void JKRReportMountedArchive(int32_t entryNum, const void* bytes, uint64_t size) {
  if (sHdAssetHooks.mountedArchive != nullptr) {
    sHdAssetHooks.mountedArchive(entryNum, bytes, size);
  }
}

void JKRReportUnmountedArchive(const void* bytes) {
  if (sHdAssetHooks.unmountedArchive != nullptr) {
    sHdAssetHooks.unmountedArchive(bytes);
  }
}

void JKRReportCopiedResource(int32_t entryNum, std::string_view name, const void* copy, uint64_t size,
                             const void* archiveByte) {
  if (sHdAssetHooks.copiedResource != nullptr) {
    sHdAssetHooks.copiedResource(entryNum, name, copy, size, archiveByte);
  }
}
