#pragma once
// Resource archives: the format, name lookup, the resource operations shared by the four archive
// kinds, and loose-file overlays of members. The directory part stays in memory in its stored
// big-endian form; every table, name and member reference is checked against the directory part's
// length when it is read.
#include <atomic>
#include <map>
#include <string>

#include "JKernel/JKRByteOrder.h"
#include "JKernel/JKRDecomp.h"
#include "JKernel/JKRFileLoader.h"
#include "narwick/types.h"

class JKRArchiveLookup;
class JKRHeap;

// The archive header: 32 bytes at file offset 0, big-endian.
struct SArchiveHeader {
  u8 mRaw[32];
  u32 getHeaderLength() const { return JKRReadBE32(mRaw + 8); }
  u32 getInfoLength() const { return JKRReadBE32(mRaw + 12); }
  u32 getFileDataLength() const { return JKRReadBE32(mRaw + 16); }
  u32 getFileDataMRAMLength() const { return JKRReadBE32(mRaw + 20); }
  u32 getFileDataARAMLength() const { return JKRReadBE32(mRaw + 24); }
};

// The info block at the header-length offset; its table offsets count from its own start.
struct SArchiveInfo {
  u8 mRaw[24];
  u32 getNodeCount() const { return JKRReadBE32(mRaw); }
  u32 getNodeOffset() const { return JKRReadBE32(mRaw + 4); }
  u32 getFileEntryCount() const { return JKRReadBE32(mRaw + 8); }
  u32 getFileEntryOffset() const { return JKRReadBE32(mRaw + 12); }
  u32 getStringTableOffset() const { return JKRReadBE32(mRaw + 20); }
};
static_assert(sizeof(SArchiveHeader) == 32 && sizeof(SArchiveInfo) == 24);

enum JKRMemBreakFlag {
  JKRMEMBREAK_FLAG_UNKNOWN0 = 0,  // the caller keeps the buffer
  JKRMEMBREAK_FLAG_UNKNOWN1 = 1,  // the archive frees the buffer
};

class JKRArchive : public JKRFileLoader {
 public:
  enum EMountMode {
    UNKNOWN_MOUNT_MODE = 0,
    MOUNT_MEM = 1,
    MOUNT_ARAM = 2,
    MOUNT_DVD = 3,
    MOUNT_COMP = 4,
  };

  enum EMountDirection {
    UNKNOWN_MOUNT_DIRECTION = 0,
    MOUNT_DIRECTION_HEAD = 1,
    MOUNT_DIRECTION_TAIL = 2,
  };

  // A directory node as stored: 16 bytes, big-endian.
  struct SDIDirEntry {
    u8 mRaw[16];
    u32 getType() const { return JKRReadBE32(mRaw); }
    u32 getNameOffset() const { return JKRReadBE32(mRaw + 4); }
    u16 getNumEntries() const { return JKRReadBE16(mRaw + 10); }
    u32 getFirstFileIndex() const { return JKRReadBE32(mRaw + 12); }
  };

  // A file entry as stored: 20 bytes, big-endian. The last word holds the entry's own index once
  // mounted.
  struct SDIFileEntry {
    u8 mRaw[20];
    u16 getFileID() const { return JKRReadBE16(mRaw); }
    u16 getNameHash() const { return JKRReadBE16(mRaw + 2); }
    u8 getFlags() const { return mRaw[4]; }
    u32 getNameOffset() const { return JKRReadBE24(mRaw + 5); }
    u32 getDataOffset() const { return JKRReadBE32(mRaw + 8); }
    u32 getSize() const { return JKRReadBE32(mRaw + 12); }
    u32 getIndex() const { return JKRReadBE32(mRaw + 16); }
    void setIndex(u32 index) { JKRWriteBE32(mRaw + 16, index); }
    bool isFile() const { return (getFlags() & 0x01) != 0; }
    bool isDirectory() const { return (getFlags() & 0x02) != 0; }
    bool isCompressed() const { return (getFlags() & 0x04) != 0; }
    bool isYAZ0Compressed() const { return (getFlags() & 0x80) != 0; }
    JKRCompression getCompressionType() const {
      if (!isCompressed()) {
        return COMPRESSION_NONE;
      }
      return isYAZ0Compressed() ? COMPRESSION_YAZ0 : COMPRESSION_YAY0;
    }
  };
  static_assert(sizeof(SDIDirEntry) == 16 && sizeof(SDIFileEntry) == 20);

  struct SDirEntry {
    u8 flags;
    u16 id;
    const char* name;
  };

  class CArcName {
   public:
    CArcName() : mHash(0), mLength(0) { mData[0] = '\0'; }
    explicit CArcName(const char* name) { store(name); }
    CArcName(const char** path, char separator) { *path = store(*path, separator); }

    void store(const char* name);
    const char* store(const char* path, char separator);
    u16 getHash() const { return mHash; }
    u16 getLength() const { return mLength; }
    const char* getString() const { return mData; }

   private:
    u16 mHash;
    u16 mLength;
    char mData[257];
  };

  struct ArcOverlayResource {
    u32 index;
    u32 size;
    u64 generation;
  };

  ~JKRArchive() override;

  bool becomeCurrent(const char* path) override;
  void* getResource(const char* path) override;
  void* getResource(u32 type, const char* name) override;
  u32 readResource(void* buffer, u32 size, const char* path) override;
  u32 readResource(void* buffer, u32 size, u32 type, const char* name) override;
  void removeResourceAll() override;
  bool removeResource(void* address) override;
  bool detachResource(void* address) override;
  u32 getResSize(const void* address) const override;
  u32 countFile(const char* path) const override;
  JKRFileFinder* getFirstFile(const char* path) const override;

  virtual u32 getExpandedResSize(const void* address) const;
  // The expanded size when it is known without reading the member's header (no expansion table, an overlay,
  // an unknown address, an uncompressed member); otherwise false and the entry whose header tells it.
  bool knownExpandedResSize(const void* address, u32* size, SDIFileEntry** entry) const;
  virtual void* fetchResource(SDIFileEntry* entry, u32* outSize) = 0;
  virtual void* fetchResource(void* buffer, u32 bufferSize, SDIFileEntry* entry, u32* outSize) = 0;
  virtual void setExpandSize(SDIFileEntry* entry, u32 size);
  virtual u32 getExpandSize(SDIFileEntry* entry) const;

  void* getIdxResource(u32 index);
  void* getResource(u16 id);
  u32 readIdxResource(void* buffer, u32 size, u32 index);
  u32 readResource(void* buffer, u32 size, u16 id);
  bool getDirEntry(SDirEntry* out, u32 index) const;
  u32 countResource() const;
  u8 getFileAttribute(u32 index) const;
  u32 getFileSize(SDIFileEntry* entry);
  void** getFileDataPointer(u32 index) { return &mFileDataPointers[index]; }
  // The entry's slot in the table of loaded data, chosen by its index word.
  void*& dataSlot(const SDIFileEntry* entry) const {
    const u32 index = entry->getIndex();
    return mFileDataPointers[index < mFileCount ? index : entryIndex(entry)];
  }

  // Lookups; each gives null (false, 0) when nothing matches.
  bool isSameName(CArcName& name, u32 nameOffset, u16 hash) const;
  SDIDirEntry* findDirectory(const char* path, u32 dirIndex) const;
  SDIFileEntry* findFsResource(const char* path, u32 dirIndex) const;
  SDIDirEntry* findResType(u32 type) const;
  SDIFileEntry* findTypeResource(u32 type, const char* name) const;
  SDIFileEntry* findNameResource(const char* name) const;
  SDIFileEntry* findIdxResource(u32 index) const;
  SDIFileEntry* findIdResource(u16 id) const;
  SDIFileEntry* findPtrResource(const void* address) const;

  // Loose-file overlays.
  static void notifyOverlayFilesChanged();
  bool getOverlayPath(const SDIFileEntry* entry, std::string& out);
  void* getActiveOverlayData(const SDIFileEntry* entry, u32* outLength);
  void* getOverlayData(const SDIFileEntry* entry, u32* outLength);
  bool copyOverlayData(void* dst, u32 dstSize, const SDIFileEntry* entry, u32* outLength);
  bool getOverlayResourceSize(const void* address, u32* outLength) const;
  bool getOverlayFileSize(const SDIFileEntry* entry, u32* outLength);
  bool removeOverlayResource(void* address, bool free);
  void removeAllOverlayResources();

  u8 getMountMode() const { return mMountMode; }
  s32 getEntryNum() const { return mEntryNum; }
  JKRHeap* getHeap() const { return mArchiveHeap; }
  u32 getNodeCount() const { return mNodeCount; }
  u32 getFileCount() const { return mFileCount; }
  SDIFileEntry* getFileEntries() const { return mFiles; }
  SDIDirEntry* getDirEntries() const { return mNodes; }
  const char* getStringTable() const { return mStringTable; }
  // The name at a string-table offset; "" when the offset or its terminator lies outside the table.
  const char* getName(u32 nameOffset) const;
  u32 entryIndex(const SDIFileEntry* entry) const { return static_cast<u32>(entry - mFiles); }

  static JKRArchive* check_mount_already(s32 entryNum, JKRHeap* heap);
  static JKRArchive* mount(const char* path, EMountMode mode, JKRHeap* heap, EMountDirection direction);
  static JKRArchive* mount(s32 entryNum, EMountMode mode, JKRHeap* heap, EMountDirection direction);
  static JKRArchive* mount(void* buffer, JKRHeap* heap, EMountDirection direction);
  static void* getGlbResource(u32 type, const char* name, JKRArchive* archive);
  static u32 getCurrentDirID() { return sCurrentDirID; }
  static void setCurrentDirID(u32 id) { sCurrentDirID = id; }

  JKRHeap* mArchiveHeap;
  u8 mMountMode;
  s32 mEntryNum;
  u8* mArcInfoBlock;
  SDIDirEntry* mNodes;
  SDIFileEntry* mFiles;
  u32* mExpandedSize;
  const char* mStringTable;
  void** mFileDataPointers;
  // Overlay state.
  std::string mArcOverlaysPath;
  bool mArcOverlaysPathBuilt;
  std::map<u32, std::string> mIndexToPathMap;
  std::map<void*, ArcOverlayResource> mOverlayResources;
  std::map<u32, void*> mActiveOverlays;
  s32 mCompression;
  EMountDirection mMountDirection;
  // Bounds of the directory part, fixed when it is set up.
  u32 mInfoLength;
  u32 mNodeCount;
  u32 mFileCount;
  u32 mStringTableSize;
  // Name lookups per directory, built with the directory part, and the loaded addresses found so far;
  // host memory.
  JKRArchiveLookup* mLookup = nullptr;

  static u32 sCurrentDirID;
  static std::atomic<u64> sArcOverlayGeneration;

 protected:
  JKRArchive();
  JKRArchive(s32 entryNum, EMountMode mode);

  // Takes the directory part (the info block and its tables, `infoLength` bytes) after checking that
  // its tables and the root lie inside it; false for a malformed directory part.
  bool setDirectory(u8* infoBlock, u32 infoLength);
  // False when the table of member data could not be allocated: the archive must not mount.
  bool initFileDataPointers();
  // Joins the volume list under the root directory's name.
  void registerVolume();
  // The entries [first, first + count) of a node, cut to the file table.
  bool nodeEntries(const SDIDirEntry* node, u32* first, u32* count) const;
  // Resolves a path the way becomeCurrent does: from the root with a leading '/', else from the
  // current directory.
  SDIDirEntry* findDirectoryOf(const char* path) const;
  // The node an entry's data word names, or null.
  SDIDirEntry* nodeAt(u32 index) const { return index < mNodeCount ? &mNodes[index] : nullptr; }
  int allocAlignment() const { return mMountDirection == MOUNT_DIRECTION_HEAD ? 32 : -32; }
  void notifyCopied(const SDIFileEntry* entry, void* buffer, u32 size) const;

 private:
  bool buildArcOverlaysPath();
  void buildIndexToPathMap();
  void addNodePaths(u32 nodeIndex, const std::string& prefix, u32 depth);
  SDIFileEntry* entryFor(const char* path) const;
  // The first of a node's entries [first, first + count) with the name, or null.
  SDIFileEntry* findInNode(u32 nodeIndex, CArcName& name, u32 first, u32 count) const;
  void buildLookup();
  // Adds the whole paths below a node that the component walk resolves to files; false when the
  // table grows past its bound.
  bool addWalkPaths(u32 nodeIndex, std::string& prefix, u32 depth) const;
  // False while no loose file can exist for this archive (no folder of its name), until the overlay
  // files change.
  bool mayHaveLooseFiles();
};

inline void* JKRGetTypeResource(u32 type, const char* name, JKRArchive* archive) {
  return JKRArchive::getGlbResource(type, name, archive);
}
