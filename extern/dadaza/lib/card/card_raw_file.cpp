#include "card/card_raw_file.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "card/big_endian.hpp"
#include "dadaza/io.hpp"

namespace dadaza::card {
namespace {

constexpr u64 kHeaderOffset = 0x0000;
constexpr u64 kDirOffsets[2] = {0x2000, 0x4000};
constexpr u64 kBatOffsets[2] = {0x6000, 0x8000};
constexpr u32 kLegacyMissingBytes = 4 * kBlockSize;

// Mixed into the serial number so the two slots' cards differ even when formatted in the same second.
constexpr char kSlotIdentifiers[2][13] = {"DADAZACARD-A", "DADAZACARD-B"};

constexpr u8 kPermissionPublic = 0x04;
constexpr u8 kPermissionNoCopy = 0x08;
constexpr u8 kPermissionNoMove = 0x10;

// Every change replaces the whole image through one of these.
io::AtomicFileWriter open_writer(const std::filesystem::path& path, io::AtomicFileMode mode) {
  if (path.empty()) {
    return {};
  }
  return io::open_atomic_file(path, mode);
}

bool write_at(io::AtomicFileWriter& writer, u64 offset, const void* data, u64 size) {
  return io::write_at(writer.stream(), offset, data, size);
}

void report_null_file() { std::fputs("Attempted to access null file\n", stderr); }

bool is_null(const FileHandle& handle) { return handle.index == kNoFile; }

const char* code_or_null(const char* code, size_t length) {
  return std::strlen(code) == length ? code : nullptr;
}

void set_code(char* dst, const char* code, size_t length) {
  if (code == nullptr) {
    std::memset(dst, 0, length + 1);
  } else if (std::strlen(code) == length) {
    std::memcpy(dst, code, length);
    dst[length] = 0;
  }
}

}  // namespace

CardRawFile::CardRawFile() = default;

CardRawFile::CardRawFile(CardRawFile&& other) noexcept
    : m_raw(other.m_raw),
      m_header(other.m_header),
      m_filename(std::move(other.m_filename)),
      m_fileIO(std::move(other.m_fileIO)),
      m_dirs(other.m_dirs),
      m_bats(other.m_bats),
      m_currentDir(other.m_currentDir),
      m_currentBat(other.m_currentBat),
      m_maxBlock(other.m_maxBlock),
      m_dirty(other.m_dirty),
      m_opened(other.m_opened) {
  std::memcpy(m_game, other.m_game, sizeof(m_game));
  std::memcpy(m_maker, other.m_maker, sizeof(m_maker));
  other.m_fileIO = FileIO();
  other.m_filename.clear();
  other.m_dirty = false;
  other.m_opened = false;
}

CardRawFile& CardRawFile::operator=(CardRawFile&& other) noexcept {
  if (this != &other) {
    close();
    m_raw = other.m_raw;
    m_header = other.m_header;
    m_filename = std::move(other.m_filename);
    m_fileIO = std::move(other.m_fileIO);
    m_dirs = other.m_dirs;
    m_bats = other.m_bats;
    m_currentDir = other.m_currentDir;
    m_currentBat = other.m_currentBat;
    m_maxBlock = other.m_maxBlock;
    std::memcpy(m_game, other.m_game, sizeof(m_game));
    std::memcpy(m_maker, other.m_maker, sizeof(m_maker));
    m_dirty = other.m_dirty;
    m_opened = other.m_opened;
    other.m_fileIO = FileIO();
    other.m_filename.clear();
    other.m_dirty = false;
    other.m_opened = false;
  }
  return *this;
}

CardRawFile::~CardRawFile() { close(); }

// Loading and state

bool CardRawFile::open(const std::filesystem::path& path) {
  m_opened = false;
  m_dirty = false;
  m_filename = path;
  m_fileIO = FileIO(path, false);
  if (!m_fileIO) {
    return false;
  }
  const u64 offsets[5] = {kHeaderOffset, kDirOffsets[0], kDirOffsets[1], kBatOffsets[0], kBatOffsets[1]};
  for (size_t i = 0; i < 5; ++i) {
    if (!m_fileIO.fileRead(m_raw.data() + i * kBlockSize, kBlockSize, static_cast<s32>(offsets[i]))) {
      // Too short to hold the system blocks: not a card.
      m_fileIO = FileIO();
      return false;
    }
  }
  _repairCard();
  return true;
}

ECardResult CardRawFile::_pumpOpen() {
  if (m_opened) {
    return ECardResult::Ready;
  }
  if (!m_fileIO) {
    return ECardResult::NoCard;
  }
  m_header = CardHeader::from_be(m_raw.data() + kHeaderOffset);
  for (int i = 0; i < 2; ++i) {
    m_dirs[i] = Directory::from_be(m_raw.data() + kDirOffsets[i]);
    m_bats[i] = BlockAllocationTable::from_be(m_raw.data() + kBatOffsets[i]);
  }
  // A damaged size must not let block numbers reach past what the map describes.
  m_maxBlock = valid_card_size(m_header.sizeMbits) ? static_cast<u16>(m_header.sizeMbits * 16) : 0;

  if (!m_dirs[0].valid() && m_dirs[1].valid()) {
    m_dirs[0] = m_dirs[1];
  } else if (!m_dirs[1].valid() && m_dirs[0].valid()) {
    m_dirs[1] = m_dirs[0];
  }
  if (!m_bats[0].valid() && m_bats[1].valid()) {
    m_bats[0] = m_bats[1];
  } else if (!m_bats[1].valid() && m_bats[0].valid()) {
    m_bats[1] = m_bats[0];
  }
  m_currentDir = m_dirs[0].updateCounter <= m_dirs[1].updateCounter ? 1 : 0;
  m_currentBat = m_bats[0].updateCounter <= m_bats[1].updateCounter ? 1 : 0;
  m_opened = true;
  return ECardResult::Ready;
}

ECardResult CardRawFile::getError() {
  if (!m_fileIO) {
    return ECardResult::NoCard;
  }
  if (ECardResult result = _pumpOpen(); result != ECardResult::Ready) {
    return result;
  }
  const bool dirOk = m_dirs[0].valid() || m_dirs[1].valid();
  const bool batOk = m_bats[0].valid() || m_bats[1].valid();
  if (m_header.valid() && valid_card_size(m_header.sizeMbits) && dirOk && batOk) {
    return ECardResult::Ready;
  }
  return ECardResult::Corrupted;
}

void CardRawFile::close() {
  m_opened = false;
  if (m_fileIO) {
    commit();
    m_fileIO = FileIO();
  }
}

void CardRawFile::reload() { open(m_filename); }

ECardResult CardRawFile::commit() {
  if (!m_dirty) {
    return ECardResult::Ready;
  }
  io::AtomicFileWriter writer = open_writer(m_filename, io::AtomicFileMode::CopyExisting);
  if (writer.is_open() && _writeMetadata(writer) && writer.commit()) {
    m_dirty = false;
    return ECardResult::Ready;
  }
  reload();
  return ECardResult::IoError;
}

bool CardRawFile::_writeMetadata(io::AtomicFileWriter& writer) const {
  std::array<u8, kBlockSize> block;
  m_header.to_be(block.data());
  if (!write_at(writer, kHeaderOffset, block.data(), block.size())) {
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    Directory dir = m_dirs[i];
    dir.updateChecksum();
    dir.to_be(block.data());
    if (!write_at(writer, kDirOffsets[i], block.data(), block.size())) {
      return false;
    }
    BlockAllocationTable bat = m_bats[i];
    bat.updateChecksum();
    bat.to_be(block.data());
    if (!write_at(writer, kBatOffsets[i], block.data(), block.size())) {
      return false;
    }
  }
  return true;
}

void CardRawFile::_updateDirAndBat(const Directory& dir, const BlockAllocationTable& bat) {
  m_currentDir ^= 1;
  m_dirs[m_currentDir] = dir;
  m_dirs[m_currentDir].updateCounter = static_cast<u16>(dir.updateCounter + 1);
  m_dirs[m_currentDir].updateChecksum();
  m_currentBat ^= 1;
  m_bats[m_currentBat] = bat;
  m_bats[m_currentBat].updateCounter = static_cast<u16>(bat.updateCounter + 1);
  m_bats[m_currentBat].updateChecksum();
  m_dirty = true;
}

ProbeResults CardRawFile::probeCardFile(const std::filesystem::path& path) const {
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) {
    return {ECardResult::NoCard, 0, 0};
  }
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    // Something is there, but it is no card image we can read.
    return {ECardResult::IoError, 0, 0};
  }
  return {ECardResult::Ready, static_cast<u32>(size / 131072) & 0x0FFFFFFF, kBlockSize};
}

void CardRawFile::_repairCard() {
  const u16 sizeMbits = be::load16(m_raw.data() + kHeaderOffset + 0x22);
  if (!valid_card_size(sizeMbits)) {
    return;
  }
  const u64 fullSize = static_cast<u64>(sizeMbits) * 16 * kBlockSize;
  const u64 fileSize = m_fileIO.fileSize();
  if (fileSize != fullSize - kLegacyMissingBytes) {
    return;
  }
  if (_pumpOpen() != ECardResult::Ready || getError() != ECardResult::Ready) {
    Log.report(DADAZA_LOG_WARNING, "Not repairing legacy raw card image with invalid metadata: {}",
               m_filename.string());
    return;
  }
  const BlockAllocationTable& bat = m_bats[m_currentBat];
  for (u32 block = m_maxBlock - 4u; block < m_maxBlock; ++block) {
    if (bat.map[block - kSystemBlocks] != 0) {
      Log.report(DADAZA_LOG_WARNING, "Not repairing legacy raw card image because missing block {} is allocated: {}",
                 block, m_filename.string());
      return;
    }
  }
  std::vector<u8> fill(kLegacyMissingBytes, 0xFF);
  if (m_fileIO.fileWrite(fill.data(), fill.size(), static_cast<s32>(fileSize))) {
    Log.report(DADAZA_LOG_INFO, "Repaired legacy raw card image: {}", m_filename.string());
  } else {
    Log.report(DADAZA_LOG_ERROR, "Failed to repair legacy raw card image: {}", m_filename.string());
  }
}

// Files

File* CardRawFile::entryForHandle(const FileHandle& handle) { return m_dirs[m_currentDir].getFile(handle.index); }

ECardResult CardRawFile::openFile(const char* name, FileHandle& handle) {
  if (ECardResult result = _pumpOpen(); result != ECardResult::Ready) {
    return result;
  }
  handle = FileHandle{};
  Directory& dir = m_dirs[m_currentDir];
  File* entry = dir.getFile(gameCode(), makerCode(), name);
  if (entry == nullptr) {
    return ECardResult::NoFile;
  }
  s32 index = dir.indexForFile(entry);
  if (index < 0) {
    return ECardResult::Fatal;
  }
  handle = FileHandle{static_cast<u32>(index), 0};
  return ECardResult::Ready;
}

ECardResult CardRawFile::openFile(u32 index, FileHandle& handle) {
  if (ECardResult result = _pumpOpen(); result != ECardResult::Ready) {
    return result;
  }
  handle = FileHandle{};
  File* entry = m_dirs[m_currentDir].getFile(index);
  if (entry == nullptr || entry->isFree()) {
    return ECardResult::NoFile;
  }
  handle = FileHandle{index, 0};
  return ECardResult::Ready;
}

ECardResult CardRawFile::createFile(const char* name, u64 size, FileHandle& handle) {
  if (ECardResult result = _pumpOpen(); result != ECardResult::Ready) {
    return result;
  }
  handle = FileHandle{};
  if (size == 0 || size % kBlockSize != 0 || name == nullptr) {
    return ECardResult::Fatal;
  }
  if (std::strlen(name) > 32) {
    return ECardResult::NameTooLong;
  }
  const Directory& current = m_dirs[m_currentDir];
  const BlockAllocationTable& currentBat = m_bats[m_currentBat];
  Directory dir = current;
  if (dir.getFile(gameCode(), makerCode(), name) != nullptr) {
    return ECardResult::AlreadyExists;
  }
  if (size / kBlockSize > currentBat.freeBlocks) {
    return ECardResult::InsufficientSpace;
  }
  if (!current.hasFreeFile()) {
    return ECardResult::NoDirectorySlot;
  }
  BlockAllocationTable bat = currentBat;
  const u16 count = static_cast<u16>(size / kBlockSize);
  File* entry = dir.getFirstFreeFile(gameCode(), makerCode(), name);
  u16 first = entry != nullptr ? bat.allocateBlocks(count, m_maxBlock) : kNoBlock;
  if (entry == nullptr || first == kNoBlock) {
    return ECardResult::Fatal;
  }
  entry->modifiedTime = static_cast<u32>(getVCTime());
  entry->firstBlock = first;
  entry->blockCount = count;
  handle = FileHandle{static_cast<u32>(dir.indexForFile(entry)), 0};
  _updateDirAndBat(dir, bat);
  return ECardResult::Ready;
}

ECardResult CardRawFile::closeFile(FileHandle& handle) {
  handle.offset = 0;
  return ECardResult::Ready;
}

ECardResult CardRawFile::_deleteFile(Directory& dir, u32 index, BlockAllocationTable& bat) const {
  File& entry = dir.files[index];
  std::vector<u16> blocks;
  // A chain that leaves the data area, meets a free block or loops is not ours to release.
  if (!collect_chain(bat, entry.firstBlock, m_maxBlock, blocks)) {
    Log.report(DADAZA_LOG_ERROR, "Not deleting card file {} with a broken block chain: {}", index,
               m_filename.string());
    return ECardResult::Corrupted;
  }
  for (u16 block : blocks) {
    bat.map[block - kSystemBlocks] = 0;
  }
  bat.freeBlocks = static_cast<u16>(bat.freeBlocks + blocks.size());
  entry = File();
  return ECardResult::Ready;
}

ECardResult CardRawFile::deleteFile(const char* name) {
  if (ECardResult result = _pumpOpen(); result != ECardResult::Ready) {
    return result;
  }
  Directory dir = m_dirs[m_currentDir];
  File* entry = dir.getFile(gameCode(), makerCode(), name);
  if (entry == nullptr) {
    return ECardResult::NoFile;
  }
  BlockAllocationTable bat = m_bats[m_currentBat];
  if (ECardResult result = _deleteFile(dir, static_cast<u32>(dir.indexForFile(entry)), bat);
      result != ECardResult::Ready) {
    return result;
  }
  _updateDirAndBat(dir, bat);
  return ECardResult::Ready;
}

ECardResult CardRawFile::deleteFile(u32 index) {
  if (ECardResult result = _pumpOpen(); result != ECardResult::Ready) {
    return result;
  }
  if (index >= kMaxFiles) {
    return ECardResult::NoFile;
  }
  Directory dir = m_dirs[m_currentDir];
  BlockAllocationTable bat = m_bats[m_currentBat];
  if (ECardResult result = _deleteFile(dir, index, bat); result != ECardResult::Ready) {
    return result;
  }
  _updateDirAndBat(dir, bat);
  return ECardResult::Ready;
}

void CardRawFile::deleteFile(const FileHandle& handle) {
  if (is_null(handle)) {
    report_null_file();
    return;
  }
  if (handle.index >= kMaxFiles || !m_opened) {
    return;
  }
  Directory dir = m_dirs[m_currentDir];
  BlockAllocationTable bat = m_bats[m_currentBat];
  if (_deleteFile(dir, handle.index, bat) == ECardResult::Ready) {
    _updateDirAndBat(dir, bat);
  }
}

ECardResult CardRawFile::renameFile(const char* oldName, const char* newName) {
  if (ECardResult result = _pumpOpen(); result != ECardResult::Ready) {
    return result;
  }
  if (oldName == nullptr || newName == nullptr) {
    return ECardResult::Fatal;
  }
  if (std::strlen(newName) > 32) {
    return ECardResult::NameTooLong;
  }
  Directory dir = m_dirs[m_currentDir];
  File* entry = dir.getFile(gameCode(), makerCode(), oldName);
  if (entry == nullptr) {
    return ECardResult::NoFile;
  }
  if (dir.getFile(gameCode(), makerCode(), newName) != nullptr) {
    return ECardResult::AlreadyExists;
  }
  entry->setName(newName);
  _updateDirAndBat(dir, m_bats[m_currentBat]);
  return ECardResult::Ready;
}

ECardResult CardRawFile::fileRead(FileHandle& handle, void* buffer, u64 size) {
  if (ECardResult result = _pumpOpen(); result != ECardResult::Ready) {
    return result;
  }
  if (is_null(handle)) {
    report_null_file();
    return ECardResult::NoFile;
  }
  if (handle.index >= kMaxFiles) {
    return ECardResult::NoFile;
  }
  if (handle.offset < 0) {
    return ECardResult::OutOfRange;
  }
  const File& entry = m_dirs[m_currentDir].files[handle.index];
  if (size == 0) {
    return ECardResult::Ready;
  }
  // The whole chain is checked first: a damaged map must not send a read into the system area, past the card
  // or round a loop.
  std::vector<u16> chain;
  if (!collect_chain(m_bats[m_currentBat], entry.firstBlock, m_maxBlock, chain)) {
    return ECardResult::Corrupted;
  }
  size_t link = static_cast<size_t>(handle.offset) / kBlockSize;
  u32 position = static_cast<u32>(handle.offset) % kBlockSize;
  auto* out = static_cast<u8*>(buffer);
  u64 left = size;
  for (; link < chain.size(); ++link, position = 0) {
    const u64 n = std::min<u64>(left, kBlockSize - position);
    if (!m_fileIO.fileRead(out, n, static_cast<s32>(chain[link] * kBlockSize + position))) {
      return ECardResult::Fatal;
    }
    out += n;
    left -= n;
    if (left == 0) {
      handle.offset += static_cast<s32>(size);
      return ECardResult::Ready;
    }
  }
  return ECardResult::NoFile;
}

ECardResult CardRawFile::fileWrite(FileHandle& handle, const void* data, u64 size) {
  if (ECardResult result = _pumpOpen(); result != ECardResult::Ready) {
    return result;
  }
  if (is_null(handle)) {
    report_null_file();
    return ECardResult::NoFile;
  }
  if (handle.index >= kMaxFiles || m_dirs[m_currentDir].files[handle.index].isFree()) {
    return ECardResult::NoFile;
  }
  const File& entry = m_dirs[m_currentDir].files[handle.index];
  const s64 capacity = static_cast<s64>(entry.blockCount) * kBlockSize;
  if (handle.offset < 0 || handle.offset > capacity || size > static_cast<u64>(capacity - handle.offset)) {
    return ECardResult::OutOfRange;
  }
  io::AtomicFileWriter writer = open_writer(m_filename, io::AtomicFileMode::CopyExisting);
  auto fail = [&](ECardResult result) {
    if (m_dirty) {
      reload();
    }
    writer.discard();
    return result;
  };
  if (!writer.is_open()) {
    return fail(ECardResult::IoError);
  }
  std::vector<u16> chain;
  if (!collect_chain(m_bats[m_currentBat], entry.firstBlock, m_maxBlock, chain)) {
    return fail(ECardResult::Corrupted);
  }
  size_t link = static_cast<size_t>(handle.offset) / kBlockSize;
  u32 position = static_cast<u32>(handle.offset) % kBlockSize;
  const auto* in = static_cast<const u8*>(data);
  u64 left = size;
  for (; left > 0; ++link, position = 0) {
    // The chain ended before the file's size said it would.
    if (link >= chain.size()) {
      return fail(ECardResult::Corrupted);
    }
    const u64 n = std::min<u64>(left, kBlockSize - position);
    if (!write_at(writer, static_cast<u64>(chain[link]) * kBlockSize + position, in, n)) {
      return fail(ECardResult::IoError);
    }
    in += n;
    left -= n;
  }
  if (m_dirty && !_writeMetadata(writer)) {
    return fail(ECardResult::IoError);
  }
  if (!writer.commit()) {
    return fail(ECardResult::IoError);
  }
  m_dirty = false;
  handle.offset += static_cast<s32>(size);
  return ECardResult::Ready;
}

void CardRawFile::seek(FileHandle& handle, s32 offset, SeekOrigin origin) {
  if (is_null(handle)) {
    report_null_file();
    return;
  }
  if (handle.index >= kMaxFiles) {
    return;
  }
  switch (origin) {
    case SeekOrigin::End:
      if (_pumpOpen() == ECardResult::Ready) {
        handle.offset =
            static_cast<s32>(m_dirs[m_currentDir].files[handle.index].blockCount * kBlockSize) - offset;
      }
      break;
    case SeekOrigin::Current: handle.offset += offset; break;
    case SeekOrigin::Begin: handle.offset = offset; break;
  }
}

ECardResult CardRawFile::getStatus(u32 index, CardStat& stat) {
  if (ECardResult result = _pumpOpen(); result != ECardResult::Ready) {
    return result;
  }
  const File* entry = m_dirs[m_currentDir].getFile(index);
  if (entry == nullptr || entry->isFree()) {
    return ECardResult::NoFile;
  }
  file_status(*entry, stat);
  return ECardResult::Ready;
}

ECardResult CardRawFile::getStatus(const FileHandle& handle, CardStat& stat) {
  if (is_null(handle)) {
    report_null_file();
    return ECardResult::NoFile;
  }
  return getStatus(handle.index, stat);
}

ECardResult CardRawFile::setStatus(u32 index, const CardStat& stat) {
  if (ECardResult result = _pumpOpen(); result != ECardResult::Ready) {
    return result;
  }
  Directory dir = m_dirs[m_currentDir];
  File* entry = dir.getFile(index);
  if (entry == nullptr || entry->isFree()) {
    return ECardResult::NoFile;
  }
  entry->bannerFlags = stat.bannerFormat;
  entry->iconAddress = stat.iconAddress;
  entry->iconFormats = stat.iconFormats;
  entry->iconSpeeds = stat.iconSpeeds;
  entry->commentAddress = stat.commentAddress;
  _updateDirAndBat(dir, m_bats[m_currentBat]);
  return ECardResult::Ready;
}

ECardResult CardRawFile::setStatus(const FileHandle& handle, const CardStat& stat) {
  if (is_null(handle)) {
    report_null_file();
    return ECardResult::NoFile;
  }
  return setStatus(handle.index, stat);
}

// Identity and counters

void CardRawFile::InitCard(const char* game, const char* maker) {
  m_header = CardHeader();
  setCurrentGame(game);
  setCurrentMaker(maker);
}

void CardRawFile::setCurrentGame(const char* game) { set_code(m_game, game, 4); }

const char* CardRawFile::getCurrentGame() const { return code_or_null(m_game, 4); }

void CardRawFile::setCurrentMaker(const char* maker) { set_code(m_maker, maker, 2); }

const char* CardRawFile::getCurrentMaker() const { return code_or_null(m_maker, 2); }

void CardRawFile::getSerial(u64& serial) {
  serial = _pumpOpen() == ECardResult::Ready ? m_header.serialNumber() : 0;
}

void CardRawFile::getChecksum(u16& checksum, u16& inverse) {
  _pumpOpen();
  checksum = m_header.checksum;
  inverse = m_header.checksumInverse;
}

void CardRawFile::getFreeBlocks(s32& freeBytes, s32& freeFiles) {
  if (_pumpOpen() != ECardResult::Ready) {
    freeBytes = 0;
    freeFiles = 0;
    return;
  }
  freeBytes = static_cast<s32>(m_bats[m_currentBat].freeBlocks) * static_cast<s32>(kBlockSize);
  freeFiles = m_dirs[m_currentDir].numFreeFiles();
}

void CardRawFile::getEncoding(u16& encoding) {
  _pumpOpen();
  encoding = m_header.encoding;
}

ECardResult CardRawFile::format(ECardSlot slot, ECardSize size, EEncoding encoding) {
  const u16 sizeMbits = static_cast<u16>(size);
  if (!valid_card_size(sizeMbits)) {
    return ECardResult::Fatal;
  }
  m_header = CardHeader();
  m_header.formatTime = getVCTime();
  const char* identifier = kSlotIdentifiers[slot == ECardSlot::B ? 1 : 0];
  u64 x = m_header.formatTime;
  for (size_t i = 0; i < m_header.serial.size(); ++i) {
    x = (x * 1103515245 + 12345) / 65536;
    m_header.serial[i] = static_cast<u8>((static_cast<u8>(identifier[i]) + x) % 256);
    x = ((x * 1103515245 + 12345) / 65536) % 32768;
  }
  m_header.clockBias = 0xFFFFFF40;
  m_header.language = 0;
  m_header.reservedWord = 0;
  m_header.device = 0;
  m_header.sizeMbits = sizeMbits;
  m_header.encoding = static_cast<u16>(encoding);
  m_maxBlock = static_cast<u16>(sizeMbits * 16);
  m_header.updateChecksum();
  m_dirs = {Directory(), Directory()};
  m_bats = {BlockAllocationTable(m_maxBlock), BlockAllocationTable(m_maxBlock)};
  m_currentDir = 1;
  m_currentBat = 1;
  m_dirty = false;

  io::AtomicFileWriter writer = open_writer(m_filename, io::AtomicFileMode::Empty);
  bool ok = writer.is_open() && _writeMetadata(writer);
  std::vector<u8> empty(kBlockSize, 0xFF);
  for (u32 block = kSystemBlocks; ok && block < m_maxBlock; ++block) {
    ok = write_at(writer, static_cast<u64>(block) * kBlockSize, empty.data(), empty.size());
  }
  if (!ok || !writer.commit()) {
    reload();
    return ECardResult::IoError;
  }
  m_fileIO = FileIO(m_filename, false);
  m_opened = true;
  return m_fileIO ? ECardResult::Ready : ECardResult::IoError;
}

// Permissions, changed in place

int CardRawFile::getPermission(const FileHandle& handle, u8 bit) {
  if (is_null(handle) || handle.index >= kMaxFiles || _pumpOpen() != ECardResult::Ready) {
    return -1;
  }
  return (m_dirs[m_currentDir].files[handle.index].permissions & bit) != 0 ? 1 : 0;
}

bool CardRawFile::setPermission(const FileHandle& handle, u8 bit, bool set) {
  if (is_null(handle) || handle.index >= kMaxFiles || _pumpOpen() != ECardResult::Ready) {
    return false;
  }
  u8& permissions = m_dirs[m_currentDir].files[handle.index].permissions;
  permissions = static_cast<u8>(set ? (permissions | bit) : (permissions & ~bit));
  return true;
}

bool CardRawFile::setPublic(const FileHandle& handle, bool value) {
  return setPermission(handle, kPermissionPublic, value);
}
bool CardRawFile::isPublic(const FileHandle& handle) { return getPermission(handle, kPermissionPublic) == 1; }
bool CardRawFile::setCanCopy(const FileHandle& handle, bool value) {
  return setPermission(handle, kPermissionNoCopy, !value);
}
bool CardRawFile::canCopy(const FileHandle& handle) { return getPermission(handle, kPermissionNoCopy) == 0; }
bool CardRawFile::setCanMove(const FileHandle& handle, bool value) {
  return setPermission(handle, kPermissionNoMove, !value);
}
bool CardRawFile::canMove(const FileHandle& handle) { return getPermission(handle, kPermissionNoMove) == 0; }

// Image tools

FileHandle CardRawFile::firstFile() {
  if (_pumpOpen() != ECardResult::Ready) {
    return FileHandle{};
  }
  Directory& dir = m_dirs[m_currentDir];
  File* entry = dir.getFirstNonFreeFile(0, gameCode(), makerCode());
  return entry != nullptr ? FileHandle{static_cast<u32>(dir.indexForFile(entry)), 0} : FileHandle{};
}

FileHandle CardRawFile::nextFile(const FileHandle& handle) {
  if (is_null(handle)) {
    report_null_file();
    return FileHandle{};
  }
  if (_pumpOpen() != ECardResult::Ready || handle.index >= kMaxFiles) {
    return FileHandle{};
  }
  Directory& dir = m_dirs[m_currentDir];
  File* entry = dir.getFirstNonFreeFile(handle.index + 1, gameCode(), makerCode());
  return entry != nullptr ? FileHandle{static_cast<u32>(dir.indexForFile(entry)), 0} : FileHandle{};
}

const char* CardRawFile::getFilename(const FileHandle& handle) {
  if (is_null(handle) || handle.index >= kMaxFiles || _pumpOpen() != ECardResult::Ready) {
    return nullptr;
  }
  return m_dirs[m_currentDir].files[handle.index].fileName.data();
}

u64 CardRawFile::extractVci(const char* name, void* buffer, u64 bufferSize) {
  FileHandle handle;
  if (name == nullptr || openFile(name, handle) != ECardResult::Ready || m_maxBlock <= kSystemBlocks) {
    return 0;
  }
  const File entry = m_dirs[m_currentDir].files[handle.index];
  if (entry.blockCount == 0 || entry.blockCount > m_maxBlock - kSystemBlocks) {
    return 0;
  }
  const u64 dataSize = static_cast<u64>(entry.blockCount) * kBlockSize;
  const u64 needed = dataSize + File::kSize;
  if (buffer == nullptr || bufferSize < needed) {
    return needed;
  }
  auto* out = static_cast<u8*>(buffer);
  entry.to_be(out);
  if (fileRead(handle, out + File::kSize, dataSize) != ECardResult::Ready) {
    return 0;
  }
  return needed;
}

bool CardRawFile::insertVci(const void* data, u64 size, bool replace) {
  if (data == nullptr || size <= File::kSize || (size - File::kSize) % kBlockSize != 0) {
    return false;
  }
  const auto* bytes = static_cast<const u8*>(data);
  const File imported = File::from_be(bytes);
  const u64 blocks = (size - File::kSize) / kBlockSize;
  if (blocks != imported.blockCount) {
    return false;
  }
  for (u8 b : imported.game) {
    if (b == 0) {
      return false;
    }
  }
  for (u8 b : imported.maker) {
    if (b == 0) {
      return false;
    }
  }
  if (imported.fileName[0] == 0) {
    return false;
  }
  char game[5] = {};
  char maker[3] = {};
  char name[33] = {};
  std::memcpy(game, imported.game.data(), 4);
  std::memcpy(maker, imported.maker.data(), 2);
  std::memcpy(name, imported.fileName.data(), 32);
  setCurrentGame(game);
  setCurrentMaker(maker);

  FileHandle old;
  switch (openFile(name, old)) {
    case ECardResult::NoFile: break;
    case ECardResult::Ready: {
      if (!replace) {
        return false;
      }
      const u32 oldBlocks = m_dirs[m_currentDir].files[old.index].blockCount;
      if (static_cast<u64>(m_bats[m_currentBat].freeBlocks) + oldBlocks < blocks) {
        return false;
      }
      deleteFile(old);
      break;
    }
    default: return false;
  }

  FileHandle handle;
  if (createFile(name, size - File::kSize, handle) != ECardResult::Ready) {
    reload();
    return false;
  }
  Directory dir = m_dirs[m_currentDir];
  File* entry = dir.getFile(handle.index);
  if (entry == nullptr || entry->isFree()) {
    reload();
    return false;
  }
  File placed = imported;
  placed.firstBlock = entry->firstBlock;
  placed.blockCount = entry->blockCount;
  *entry = placed;
  _updateDirAndBat(dir, m_bats[m_currentBat]);

  handle.offset = 0;
  if (fileWrite(handle, bytes + File::kSize, size - File::kSize) != ECardResult::Ready) {
    return false;
  }
  return commit() == ECardResult::Ready;
}

}  // namespace dadaza::card
