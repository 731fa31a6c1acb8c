#pragma once
// A virtual card kept as a host folder of single-save files, one per save. It behaves as a 2043-block card
// with 127 directory entries; deleted saves are moved into "_deleted", never destroyed.
#include <filesystem>
#include <string>
#include <vector>

#include "card/card_format.hpp"
#include "narwick/card/card_interface.hpp"

namespace dadaza::card {

class CardVciFolder : public ICard {
 public:
  struct VciFile {
    File entry;
    u64 fileSize = 0;
    std::string hostName;
    bool isOpen = false;
    bool deleted = false;
    bool dirty = false;
  };

  CardVciFolder() = default;
  CardVciFolder(CardVciFolder&& other) noexcept = default;
  CardVciFolder& operator=(CardVciFolder&& other) noexcept = default;
  ~CardVciFolder() override = default;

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
  void getSerial(u64& serial) override { serial = 0; }
  void getChecksum(u16& checksum, u16& inverse) override { checksum = inverse = 0; }
  void getFreeBlocks(s32& freeBytes, s32& freeFiles) override;
  void getEncoding(u16& encoding) override { encoding = m_encoding; }
  ECardResult format(ECardSlot slot, ECardSize size, EEncoding encoding) override;
  ECardResult commit() override;
  bool open(const std::filesystem::path& path) override;
  void close() override;
  const std::filesystem::path& cardFilename() const override;
  ECardResult getError() override { return m_error; }
  ProbeResults probeCardFile(const std::filesystem::path& path) const override;

  const std::vector<VciFile>& files() const { return m_files; }
  const std::filesystem::path& folder() const { return m_folder; }

 private:
  VciFile* fileAt(u32 index);
  VciFile* openFileAt(u32 index);
  s32 find_file(const char* name) const;
  std::filesystem::path hostPath(const std::string& hostName) const { return m_folder / hostName; }

  std::vector<VciFile> m_files;
  std::filesystem::path m_folder;
  ECardResult m_error = ECardResult::NoCard;
  u16 m_encoding = 0;
  char m_game[5] = {};
  char m_maker[3] = {};
};

}  // namespace dadaza::card
