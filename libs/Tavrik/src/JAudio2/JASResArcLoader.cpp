#include "JAudio2/JASResArcLoader.h"

#include "JAudio2/JASDvd.h"
#include "JAudio2/JASTaskThread.h"
#include "JKernel/JKRArchive.h"

namespace jas_res_arc_loader {

struct LoadCommand {
  JKRArchive* mArchive;
  u8* mBuffer;
  u32 mSize;
  u16 mId;
  JASResArcLoader::LoadCallback mCallback;
  u64 mData;
};

void runLoad(void* argument) {
  const LoadCommand* command = static_cast<const LoadCommand*>(argument);
  const u32 read = command->mArchive->readResource(command->mBuffer, command->mSize, command->mId);
  if (command->mCallback != nullptr) {
    command->mCallback(read, command->mData);
  }
}

u32 entrySize(JKRArchive* archive, JKRArchive::SDIFileEntry* entry) {
  const u32 expanded = entry->isCompressed() ? archive->getExpandSize(entry) : 0;
  return expanded != 0 ? expanded : archive->getFileSize(entry);
}

}  // namespace jas_res_arc_loader

namespace JASResArcLoader {

size_t getResSize(JKRArchive* archive, u16 id) {
  if (archive == nullptr) {
    return 0;
  }
  JKRArchive::SDIFileEntry* entry = archive->findIdResource(id);
  return entry != nullptr ? jas_res_arc_loader::entrySize(archive, entry) : 0;
}

size_t getResMaxSize(JKRArchive* archive) {
  if (archive == nullptr) {
    return 0;
  }
  size_t largest = 0;
  for (u32 i = 0; i < archive->getFileCount(); ++i) {
    JKRArchive::SDIFileEntry* entry = &archive->getFileEntries()[i];
    if (!entry->isFile() || entry->isDirectory()) {
      continue;
    }
    const size_t size = jas_res_arc_loader::entrySize(archive, entry);
    if (size > largest) {
      largest = size;
    }
  }
  return largest;
}

int loadResourceAsync(JKRArchive* archive, u16 id, u8* buffer, u32 size, LoadCallback callback, u64 data) {
  JASTaskThread* thread = JASDvd::getThreadPointer();
  if (archive == nullptr || buffer == nullptr || thread == nullptr) {
    return 0;
  }
  const jas_res_arc_loader::LoadCommand command{archive, buffer, size, id, callback, data};
  return thread->sendCmdMsg(jas_res_arc_loader::runLoad, &command, sizeof(command));
}

}  // namespace JASResArcLoader
