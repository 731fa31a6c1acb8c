#pragma once
// Cursors over a directory's entries: of an archive, or of a disc directory.
#include "narwick/dvd.h"
#include "narwick/types.h"

class JKRArchive;

class JKRFileFinder {
 public:
  JKRFileFinder() : mEntryName(nullptr), mEntryIndex(0), mEntryFileId(0), mEntryTypeFlags(0), mIsAvailable(false), mIsDir(false) {}
  virtual ~JKRFileFinder() = default;
  virtual bool findNextFile() = 0;

  bool isAvailable() const { return mIsAvailable; }
  bool isDirectory() const { return mIsDir; }
  const char* getName() const { return mEntryName; }

  const char* mEntryName;
  s32 mEntryIndex;
  u16 mEntryFileId;
  u16 mEntryTypeFlags;
  bool mIsAvailable;
  bool mIsDir;
};

class JKRArcFinder : public JKRFileFinder {
 public:
  JKRArcFinder(JKRArchive* archive, s32 firstIndex, s32 count);
  ~JKRArcFinder() override = default;
  bool findNextFile() override;

  JKRArchive* mArchive;
  s32 mStartIndex;
  s32 mEndIndex;
  s32 mNextIndex;
};

class JKRDvdFinder : public JKRFileFinder {
 public:
  explicit JKRDvdFinder(const char* path);
  ~JKRDvdFinder() override;
  bool findNextFile() override;

  DVDDirCursor mDir;
  bool mDirectoryOpen;
};
