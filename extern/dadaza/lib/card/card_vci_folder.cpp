#include "card/card_vci_folder.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "card/file_io.hpp"
#include "card/vci.hpp"
#include "dadaza/io.hpp"

namespace dadaza::card {
namespace {

const std::filesystem::path g_cardFileNameEmpty;

constexpr s64 kFolderCapacity = 2043 * static_cast<s64>(kBlockSize);  // 16736256 bytes
constexpr const char* kDeletedFolder = "_deleted";

std::string_view code_view(const std::array<u8, 4>& code) {
  return {reinterpret_cast<const char*>(code.data()), code.size()};
}
std::string_view code_view(const std::array<u8, 2>& code) {
  return {reinterpret_cast<const char*>(code.data()), code.size()};
}

// The entry's file name up to its first zero byte.
std::string_view name_view(const File& entry) {
  return {entry.fileName.data(), strnlen(entry.fileName.data(), entry.fileName.size())};
}

std::string host_name_for(const File& entry) {
  return vci_filename(code_view(entry.game), code_view(entry.maker), name_view(entry));
}

// Ready when nothing is at the path, AlreadyExists when something is, IoError when it cannot be told.
ECardResult check_new_path(const std::filesystem::path& path) {
  std::error_code ec;
  auto status = std::filesystem::symlink_status(path, ec);
  if (!ec && status.type() != std::filesystem::file_type::not_found) {
    return ECardResult::AlreadyExists;
  }
  if (status.type() == std::filesystem::file_type::not_found) {
    return ECardResult::Ready;
  }
  return ECardResult::IoError;
}

std::vector<u8> entry_bytes(const File& entry) {
  std::vector<u8> bytes(File::kSize);
  entry.to_be(bytes.data());
  return bytes;
}

bool vci_name_too_long(const char* name) { return std::strlen(name) > 32; }

void vci_set_code(char* dst, const char* code, size_t length) {
  if (code != nullptr && std::strlen(code) == length) {
    std::memcpy(dst, code, length);
    dst[length] = 0;
  }
}

}  // namespace

const std::filesystem::path& CardVciFolder::cardFilename() const { return g_cardFileNameEmpty; }

CardVciFolder::VciFile* CardVciFolder::fileAt(u32 index) {
  if (m_error != ECardResult::Ready || index >= m_files.size() || m_files[index].deleted) {
    return nullptr;
  }
  return &m_files[index];
}

CardVciFolder::VciFile* CardVciFolder::openFileAt(u32 index) {
  VciFile* file = fileAt(index);
  return file != nullptr && file->isOpen ? file : nullptr;
}

s32 CardVciFolder::find_file(const char* name) const {
  if (name == nullptr || vci_name_too_long(name) || m_error != ECardResult::Ready) {
    return -1;
  }
  for (size_t i = 0; i < m_files.size(); ++i) {
    const VciFile& file = m_files[i];
    if (!file.deleted && std::memcmp(file.entry.game.data(), m_game, 4) == 0 &&
        std::memcmp(file.entry.maker.data(), m_maker, 2) == 0 &&
        std::strncmp(file.entry.fileName.data(), name, 32) == 0) {
      return static_cast<s32>(i);
    }
  }
  return -1;
}

// Loading

bool CardVciFolder::open(const std::filesystem::path& path) {
  m_files.clear();
  m_error = ECardResult::NoCard;
  m_folder = path;

  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    return false;
  }
  if (ec) {
    Log.report(DADAZA_LOG_WARNING, "Failed to inspect VCI folder '{}': {}", path.string(), ec.message());
    return false;
  }
  if (status.type() != std::filesystem::file_type::directory) {
    return false;
  }

  m_error = ECardResult::IoError;
  std::filesystem::directory_iterator it(path, ec);
  if (ec) {
    Log.report(DADAZA_LOG_WARNING, "Failed to enumerate VCI folder '{}': {}", path.string(), ec.message());
    return false;
  }
  std::vector<VciFile> collected;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::filesystem::path& entryPath = it->path();
    if (entryPath.extension() != ".vci") {
      continue;
    }
    const std::string name = entryPath.filename().string();
    if (!is_vci_filename(name)) {
      Log.report(DADAZA_LOG_DEBUG, "Ignoring VCI file with a noncanonical filename: '{}'", entryPath.string());
      continue;
    }
    auto entryStatus = it->status(ec);
    if (ec) {
      Log.report(DADAZA_LOG_WARNING, "Failed to inspect VCI folder entry '{}': {}", entryPath.string(), ec.message());
      return false;
    }
    if (entryStatus.type() != std::filesystem::file_type::regular) {
      continue;
    }
    io::StreamPtr stream = io::open_file(entryPath, "rb");
    if (!stream) {
      Log.report(DADAZA_LOG_WARNING, "Failed to open VCI file '{}'", entryPath.string());
      return false;
    }
    std::array<u8, File::kSize> head;
    if (!io::read_exact(stream.get(), head.data(), head.size())) {
      Log.report(DADAZA_LOG_WARNING, "Failed to read VCI file '{}'", entryPath.string());
      return false;
    }
    stream.reset();
    File entry = File::from_be(head.data());
    if (host_name_for(entry) != name) {
      Log.report(DADAZA_LOG_DEBUG, "Ignoring VCI file whose filename does not match its CARD identity: '{}'",
                 entryPath.string());
      continue;
    }
    if (collected.size() >= kMaxFiles) {
      m_error = ECardResult::Corrupted;
      return false;
    }
    const u64 size = it->file_size(ec);
    if (ec || size < File::kSize || entry.blockCount == 0 ||
        size != static_cast<u64>(entry.blockCount) * kBlockSize + File::kSize) {
      Log.report(DADAZA_LOG_WARNING, "Invalid VCI file size: '{}'", entryPath.string());
      return false;
    }
    collected.push_back(VciFile{entry, size, name, false, false, false});
  }
  if (ec) {
    Log.report(DADAZA_LOG_WARNING, "Failed to continue enumerating VCI folder '{}': {}", path.string(),
               ec.message());
    return false;
  }
  m_files = std::move(collected);
  m_error = ECardResult::Ready;
  return true;
}

void CardVciFolder::close() {
  m_files.clear();
  m_folder.clear();
  m_error = ECardResult::NoCard;
}

ProbeResults CardVciFolder::probeCardFile(const std::filesystem::path& path) const {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::directory) {
    return {ECardResult::Ready, 128, kBlockSize};
  }
  if (ec && status.type() != std::filesystem::file_type::not_found) {
    // Something may be there, but it cannot be looked at.
    return {ECardResult::IoError, 0, 0};
  }
  return {ECardResult::NoCard, 0, 0};
}

// Identity

void CardVciFolder::InitCard(const char* game, const char* maker) {
  setCurrentGame(game);
  setCurrentMaker(maker);
}

void CardVciFolder::setCurrentGame(const char* game) { vci_set_code(m_game, game, 4); }

const char* CardVciFolder::getCurrentGame() const { return std::strlen(m_game) == 4 ? m_game : nullptr; }

void CardVciFolder::setCurrentMaker(const char* maker) { vci_set_code(m_maker, maker, 2); }

const char* CardVciFolder::getCurrentMaker() const { return std::strlen(m_maker) == 2 ? m_maker : nullptr; }

void CardVciFolder::getFreeBlocks(s32& freeBytes, s32& freeFiles) {
  s64 used = 0;
  s32 count = 0;
  if (m_error == ECardResult::Ready) {
    for (const VciFile& file : m_files) {
      if (!file.deleted) {
        used += static_cast<s64>(file.entry.blockCount) * kBlockSize;
        ++count;
      }
    }
  }
  freeBytes = static_cast<s32>(std::max<s64>(kFolderCapacity - used, 0));
  freeFiles = static_cast<s32>(kMaxFiles) - count;
}

ECardResult CardVciFolder::format(ECardSlot slot, ECardSize size, EEncoding encoding) {
  m_encoding = static_cast<u16>(encoding);
  std::error_code ec;
  if (m_folder.empty()) {
    return ECardResult::IoError;
  }
  std::filesystem::create_directories(m_folder, ec);
  if (ec || !std::filesystem::is_directory(m_folder, ec)) {
    return ECardResult::IoError;
  }
  m_error = ECardResult::Ready;
  return ECardResult::Ready;
}

// Files

ECardResult CardVciFolder::openFile(u32 index, FileHandle& handle) {
  if (m_error != ECardResult::Ready) {
    return m_error;
  }
  VciFile* file = fileAt(index);
  if (file == nullptr) {
    return ECardResult::NoFile;
  }
  handle = FileHandle{index, 0};
  file->isOpen = true;
  return ECardResult::Ready;
}

ECardResult CardVciFolder::openFile(const char* name, FileHandle& handle) {
  if (m_error != ECardResult::Ready) {
    return m_error;
  }
  if (s32 index = find_file(name); index >= 0) {
    return openFile(static_cast<u32>(index), handle);
  }
  if (name == nullptr || name[0] == 0) {
    return ECardResult::Fatal;
  }
  const std::string hostName = vci_filename(m_game, m_maker, name);
  if (hostName.empty()) {
    return ECardResult::Fatal;
  }
  if (check_new_path(hostPath(hostName)) == ECardResult::Ready) {
    return ECardResult::NoFile;
  }
  // A file sits where this save would live, yet it was not listed as this save.
  Log.report(DADAZA_LOG_ERROR, "VCI path '{}' is occupied by a file that does not match its CARD identity",
             hostName);
  m_error = ECardResult::IoError;
  return ECardResult::IoError;
}

ECardResult CardVciFolder::createFile(const char* name, u64 size, FileHandle& handle) {
  if (m_error != ECardResult::Ready) {
    return m_error;
  }
  if (name == nullptr) {
    return ECardResult::Fatal;
  }
  if (vci_name_too_long(name)) {
    return ECardResult::NameTooLong;
  }
  if (size == 0 || size % kBlockSize != 0) {
    return ECardResult::Fatal;
  }
  if (find_file(name) >= 0) {
    return ECardResult::AlreadyExists;
  }
  s32 freeBytes = 0;
  s32 freeFiles = 0;
  getFreeBlocks(freeBytes, freeFiles);
  if (freeFiles < 1) {
    return ECardResult::NoDirectorySlot;
  }
  if (static_cast<u64>(freeBytes) < size) {
    return ECardResult::InsufficientSpace;
  }
  const std::string hostName = vci_filename(m_game, m_maker, name);
  if (hostName.empty() || name[0] == 0) {
    return ECardResult::Fatal;
  }
  if (ECardResult result = check_new_path(hostPath(hostName)); result != ECardResult::Ready) {
    return result;
  }

  File entry(name);
  std::memcpy(entry.game.data(), m_game, 4);
  std::memcpy(entry.maker.data(), m_maker, 2);
  entry.modifiedTime = static_cast<u32>(getVCTime());
  entry.blockCount = static_cast<u16>(size / kBlockSize);
  entry.firstBlock = 5;
  entry.permissions = 4;
  entry.iconAddress = 0xFFFFFFFF;
  entry.commentAddress = 0xFFFFFFFF;
  entry.iconSpeeds = 1;

  std::vector<u8> bytes = entry_bytes(entry);
  bytes.resize(File::kSize + size, 0);
  if (!io::write_file_atomic(hostPath(hostName), bytes)) {
    return ECardResult::IoError;
  }
  VciFile record{entry, size + File::kSize, hostName, true, false, false};
  auto reuse = std::find_if(m_files.begin(), m_files.end(), [](const VciFile& f) { return f.deleted; });
  size_t position = 0;
  if (reuse != m_files.end()) {
    *reuse = std::move(record);
    position = static_cast<size_t>(reuse - m_files.begin());
  } else {
    m_files.push_back(std::move(record));
    position = m_files.size() - 1;
  }
  handle = FileHandle{static_cast<u32>(position), 0};
  return ECardResult::Ready;
}

ECardResult CardVciFolder::closeFile(FileHandle& handle) {
  VciFile* file = openFileAt(handle.index);
  if (file == nullptr) {
    return ECardResult::NoFile;
  }
  file->isOpen = false;
  return ECardResult::Ready;
}

ECardResult CardVciFolder::deleteFile(u32 index) {
  if (m_error != ECardResult::Ready) {
    return m_error;
  }
  VciFile* file = fileAt(index);
  if (file == nullptr) {
    return ECardResult::NoFile;
  }
  const std::filesystem::path deletedFolder = m_folder / kDeletedFolder;
  std::error_code ec;
  std::filesystem::create_directories(deletedFolder, ec);
  if (ec) {
    return ECardResult::IoError;
  }
  // An older deleted copy of the same save keeps its place; this one goes beside it.
  std::filesystem::path target = deletedFolder / file->hostName;
  for (u32 n = 1; check_new_path(target) != ECardResult::Ready; ++n) {
    if (n > 9999) {
      return ECardResult::IoError;
    }
    target = deletedFolder / (file->hostName + "." + std::to_string(n));
  }
  std::filesystem::rename(hostPath(file->hostName), target, ec);
  if (ec) {
    return ECardResult::IoError;
  }
  file->deleted = true;
  file->isOpen = false;
  file->dirty = false;
  return ECardResult::Ready;
}

ECardResult CardVciFolder::deleteFile(const char* name) {
  if (m_error != ECardResult::Ready) {
    return m_error;
  }
  s32 index = find_file(name);
  if (index < 0) {
    return ECardResult::NoFile;
  }
  return deleteFile(static_cast<u32>(index));
}

void CardVciFolder::deleteFile(const FileHandle& handle) { deleteFile(handle.index); }

ECardResult CardVciFolder::renameFile(const char* oldName, const char* newName) {
  if (m_error != ECardResult::Ready) {
    return m_error;
  }
  if (oldName == nullptr || newName == nullptr) {
    return ECardResult::Fatal;
  }
  if (vci_name_too_long(newName)) {
    return ECardResult::NameTooLong;
  }
  const s32 index = find_file(oldName);
  if (index < 0) {
    return ECardResult::NoFile;
  }
  if (find_file(newName) >= 0) {
    return ECardResult::AlreadyExists;
  }
  const std::string newHostName = vci_filename(m_game, m_maker, newName);
  if (newName[0] == 0 || newHostName.empty()) {
    return ECardResult::Fatal;
  }
  VciFile& file = m_files[static_cast<size_t>(index)];
  const std::filesystem::path oldPath = hostPath(file.hostName);
  const std::filesystem::path newPath = hostPath(newHostName);
  const bool moves = oldPath != newPath;
  if (moves) {
    if (ECardResult result = check_new_path(newPath); result != ECardResult::Ready) {
      return result;
    }
  }
  auto bytes = io::read_file(oldPath);
  if (!bytes || bytes->size() != file.fileSize) {
    return ECardResult::IoError;
  }
  File entry = file.entry;
  entry.setName(newName);
  entry.to_be(bytes->data());
  if (!io::write_file_atomic(newPath, *bytes)) {
    return ECardResult::IoError;
  }
  if (moves) {
    std::error_code ec;
    std::filesystem::remove(oldPath, ec);
    if (ec) {
      std::filesystem::remove(newPath, ec);
      if (ec) {
        // Both files are on disk now; this card can no longer tell which one is the save.
        m_error = ECardResult::IoError;
      }
      return ECardResult::IoError;
    }
  }
  file.entry = entry;
  file.hostName = newHostName;
  file.dirty = false;
  return ECardResult::Ready;
}

ECardResult CardVciFolder::fileRead(FileHandle& handle, void* buffer, u64 size) {
  VciFile* file = openFileAt(handle.index);
  if (file == nullptr) {
    return ECardResult::NoCard;
  }
  const s64 capacity = static_cast<s64>(file->fileSize) - static_cast<s64>(File::kSize);
  if (handle.offset < 0 || handle.offset > capacity || size > static_cast<u64>(capacity - handle.offset)) {
    return ECardResult::OutOfRange;
  }
  FileIO hostFile(hostPath(file->hostName), false);
  if (!hostFile) {
    return ECardResult::NoFile;
  }
  return hostFile.fileRead(buffer, size, handle.offset + static_cast<s32>(File::kSize)) ? ECardResult::Ready
                                                                                         : ECardResult::IoError;
}

ECardResult CardVciFolder::fileWrite(FileHandle& handle, const void* data, u64 size) {
  VciFile* file = openFileAt(handle.index);
  if (file == nullptr) {
    return ECardResult::NoCard;
  }
  const s64 capacity = static_cast<s64>(file->fileSize) - static_cast<s64>(File::kSize);
  if (handle.offset < 0 || handle.offset > capacity || size > static_cast<u64>(capacity - handle.offset)) {
    return ECardResult::OutOfRange;
  }
  FileIO hostFile(hostPath(file->hostName), false);
  if (!hostFile) {
    return ECardResult::NoFile;
  }
  return hostFile.fileWrite(data, size, handle.offset + static_cast<s32>(File::kSize)) ? ECardResult::Ready
                                                                                        : ECardResult::IoError;
}

void CardVciFolder::seek(FileHandle& handle, s32 offset, SeekOrigin origin) {
  VciFile* file = openFileAt(handle.index);
  if (file == nullptr) {
    return;
  }
  switch (origin) {
    case SeekOrigin::End:
      handle.offset = static_cast<s32>(static_cast<s64>(file->fileSize) - offset - static_cast<s64>(File::kSize));
      break;
    case SeekOrigin::Current: handle.offset += offset; break;
    case SeekOrigin::Begin: handle.offset = offset; break;
  }
}

ECardResult CardVciFolder::getStatus(u32 index, CardStat& stat) {
  VciFile* file = fileAt(index);
  if (file == nullptr) {
    return ECardResult::NoFile;
  }
  file_status(file->entry, stat);
  return ECardResult::Ready;
}

ECardResult CardVciFolder::getStatus(const FileHandle& handle, CardStat& stat) {
  return getStatus(handle.index, stat);
}

ECardResult CardVciFolder::setStatus(u32 index, const CardStat& stat) {
  VciFile* file = fileAt(index);
  if (file == nullptr) {
    return ECardResult::NoFile;
  }
  file->entry.bannerFlags = stat.bannerFormat;
  file->entry.iconAddress = stat.iconAddress;
  file->entry.iconFormats = stat.iconFormats;
  file->entry.iconSpeeds = stat.iconSpeeds;
  file->entry.commentAddress = stat.commentAddress;
  file->dirty = true;
  return ECardResult::Ready;
}

ECardResult CardVciFolder::setStatus(const FileHandle& handle, const CardStat& stat) {
  return setStatus(handle.index, stat);
}

ECardResult CardVciFolder::commit() {
  if (m_error != ECardResult::Ready) {
    return m_error;
  }
  for (VciFile& file : m_files) {
    if (!file.dirty || file.deleted) {
      continue;
    }
    FileIO hostFile(hostPath(file.hostName), false);
    std::vector<u8> bytes = entry_bytes(file.entry);
    if (hostFile.fileWrite(bytes.data(), bytes.size(), 0)) {
      file.dirty = false;
      continue;
    }
    // The status change is dropped; what the file holds stays the truth.
    std::array<u8, File::kSize> onDisk;
    io::StreamPtr reader = io::open_file(hostPath(file.hostName), "rb");
    if (reader && io::read_exact(reader.get(), onDisk.data(), onDisk.size())) {
      file.entry = File::from_be(onDisk.data());
      file.dirty = false;
    } else {
      m_error = ECardResult::IoError;
    }
    return ECardResult::IoError;
  }
  return ECardResult::Ready;
}

}  // namespace dadaza::card
