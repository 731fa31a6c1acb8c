#pragma once
// A whole memory card kept in one host file, byte for byte in the console's layout. Only the five system
// blocks live in memory; file data goes straight to and from the image.
#include <array>
#include <filesystem>

#include "card/card_format.hpp"
#include "card/file_io.hpp"
#include "narwick/card/card_interface.hpp"

namespace dadaza::io {
class AtomicFileWriter;
}

namespace dadaza::card {

class CardRawFile : public ICard {
 public:
  using CardHeader = dadaza::card::CardHeader;

  CardRawFile();
  CardRawFile(CardRawFile&& other) noexcept;
  CardRawFile& operator=(CardRawFile&& other) noexcept;
  CardRawFile(const CardRawFile&) = delete;
  CardRawFile& operator=(const CardRawFile&) = delete;
  ~CardRawFile() override;

  void InitCard(const char* game, const char* maker) override;
  ECardResult openFile(u32 index, FileHandle& handle) override;
  ECardResult openFile(const char* name, FileHandle& handle) override;
  ECardResult createFile(const char* name, u64 size, FileHandle& handle) override;
  ECardResult closeFile(FileHandle& handle) override;
  ECardResult deleteFile(u32 index) override;
  ECardResult deleteFile(const char* name) override;
  void deleteFile(const FileHandle& handle) override;
  ECardResult renameFile(const char* oldName, const char* newName) override;
  ECardResult fileWrite(FileHandle& handle, const void* data, u64 size) override;
  ECardResult fileRead(FileHandle& handle, void* buffer, u64 size) override;
  void seek(FileHandle& handle, s32 offset, SeekOrigin origin) override;
  ECardResult getStatus(u32 index, CardStat& stat) override;
  ECardResult getStatus(const FileHandle& handle, CardStat& stat) override;
  ECardResult setStatus(u32 index, const CardStat& stat) override;
  ECardResult setStatus(const FileHandle& handle, const CardStat& stat) override;
  void setCurrentGame(const char* game) override;
  const char* getCurrentGame() const override;
  void setCurrentMaker(const char* maker) override;
  const char* getCurrentMaker() const override;
  void getSerial(u64& serial) override;
  void getChecksum(u16& checksum, u16& inverse) override;
  void getFreeBlocks(s32& freeBytes, s32& freeFiles) override;
  void getEncoding(u16& encoding) override;
  ECardResult format(ECardSlot slot, ECardSize size, EEncoding encoding) override;
  ECardResult commit() override;
  bool open(const std::filesystem::path& path) override;
  void close() override;
  const std::filesystem::path& cardFilename() const override { return m_filename; }
  ECardResult getError() override;
  ProbeResults probeCardFile(const std::filesystem::path& path) const override;

  s32 tell(const FileHandle& handle) const { return handle.offset; }
  bool setPublic(const FileHandle& handle, bool value);
  bool isPublic(const FileHandle& handle);
  bool setCanCopy(const FileHandle& handle, bool value);
  bool canCopy(const FileHandle& handle);
  bool setCanMove(const FileHandle& handle, bool value);
  bool canMove(const FileHandle& handle);

  // Image tools: walk the current game's saves, export and import single-save files.
  FileHandle firstFile();
  FileHandle nextFile(const FileHandle& handle);
  const char* getFilename(const FileHandle& handle);
  u64 extractVci(const char* name, void* buffer, u64 bufferSize);
  bool insertVci(const void* data, u64 size, bool replace);

  // The copies in use, for inspection.
  u8 currentDirIndex() const { return m_currentDir; }
  u8 currentBatIndex() const { return m_currentBat; }
  u16 maxBlock() const { return m_maxBlock; }
  const Directory& directory() const { return m_dirs[m_currentDir]; }
  const BlockAllocationTable& blockTable() const { return m_bats[m_currentBat]; }

 private:
  static constexpr size_t kSystemArea = kSystemBlocks * kBlockSize;

  ECardResult _pumpOpen();
  void _repairCard();
  bool _writeMetadata(io::AtomicFileWriter& writer) const;
  void _updateDirAndBat(const Directory& dir, const BlockAllocationTable& bat);
  ECardResult _deleteFile(Directory& dir, u32 index, BlockAllocationTable& bat) const;
  void reload();
  File* entryForHandle(const FileHandle& handle);
  bool setPermission(const FileHandle& handle, u8 bit, bool set);
  int getPermission(const FileHandle& handle, u8 bit);
  const char* gameCode() const { return m_game; }
  const char* makerCode() const { return m_maker; }

  // The system blocks as stored, until _pumpOpen converts them.
  std::array<u8, kSystemArea> m_raw{};
  CardHeader m_header;
  std::filesystem::path m_filename;
  FileIO m_fileIO;
  std::array<Directory, 2> m_dirs;
  std::array<BlockAllocationTable, 2> m_bats;
  u8 m_currentDir = 0;
  u8 m_currentBat = 0;
  u16 m_maxBlock = 0;
  char m_game[5] = {};
  char m_maker[3] = {};
  bool m_dirty = false;
  bool m_opened = false;
};

}  // namespace dadaza::card
