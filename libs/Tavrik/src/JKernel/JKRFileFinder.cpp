#include "JKernel/JKRFileFinder.h"

#include "JKernel/JKRArchive.h"

JKRArcFinder::JKRArcFinder(JKRArchive* archive, s32 firstIndex, s32 count)
    : mArchive(archive),
      mStartIndex(firstIndex),
      // An empty directory's first index comes unchecked from the archive: no arithmetic on it.
      mEndIndex(count > 0 ? static_cast<s32>(static_cast<s64>(firstIndex) + count - 1) : firstIndex),
      mNextIndex(firstIndex) {
  mIsAvailable = count > 0;
  findNextFile();
}

bool JKRArcFinder::findNextFile() {
  if (!mIsAvailable) {
    return false;
  }
  if (mNextIndex > mEndIndex) {
    mIsAvailable = false;
    return false;
  }
  JKRArchive::SDirEntry entry;
  mIsAvailable = mArchive->getDirEntry(&entry, static_cast<u32>(mNextIndex));
  if (mIsAvailable) {
    mEntryName = entry.name;
    mEntryIndex = mNextIndex;
    mEntryFileId = entry.id;
    mEntryTypeFlags = entry.flags;
    mIsDir = (entry.flags & 0x02) != 0;
  }
  ++mNextIndex;
  return mIsAvailable;
}

JKRDvdFinder::JKRDvdFinder(const char* path) : mDir{}, mDirectoryOpen(false) {
  mDirectoryOpen = DVDOpenDir(path, &mDir) != FALSE;
  mIsAvailable = mDirectoryOpen;
  findNextFile();
}

JKRDvdFinder::~JKRDvdFinder() {
  if (mDirectoryOpen) {
    DVDCloseDir(&mDir);
  }
}

bool JKRDvdFinder::findNextFile() {
  if (!mIsAvailable) {
    return false;
  }
  DVDDirRecord record;
  if (DVDReadDir(&mDir, &record) == FALSE) {
    mIsAvailable = false;
    return false;
  }
  mEntryName = record.name;
  mEntryIndex = static_cast<s32>(record.entryNum);
  mEntryFileId = 0;
  mIsDir = record.isDir != 0;
  mEntryTypeFlags = mIsDir ? 2 : 1;
  return true;
}
