#include "vesk/avhd/sxa_archive.hpp"

#include <SDL.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "zuzuvavi/io.hpp"
#include "zuzuvavi/log.hpp"

namespace vesk::avhd {
namespace {

const zuzuvavi::Log SxaLog("vesk::avhd::sxa");

constexpr uint64_t kFooterSize = 144;
constexpr uint32_t kVersion = 0x61BF3A01;
constexpr uint32_t kMagic = 0x169F52D6;
constexpr uint64_t kOffsetRecordSize = 40;
constexpr uint64_t kTreeNodeSize = 16;
constexpr uint64_t kMaxTableSize = 64ull << 20;
constexpr int kMaxDepth = 32;

struct RawTreeNode {
  uint8_t isFile = 0;
  uint32_t nameOffset = 0;
  uint32_t firstChild = 0;
  uint32_t childCount = 0;
  uint64_t fileOffset = 0;
  uint64_t fileSize = 0;
};

struct ParsedTitleDir {
  uint32_t nodeIndex = 0;
  std::string name;
  bool hasTitleId = false;
  std::string titleIdHigh;
  std::string titleIdLow;
  uint32_t version = 0;
  std::optional<uint32_t> contentNode;
  std::optional<uint32_t> codeNode;
  bool hasCoreMarkers = false;
};

using Nodes = std::vector<RawTreeNode>;
using Names = std::vector<uint8_t>;
using Index = std::unordered_map<std::string, size_t>;

bool read_exact_at(SDL_RWops* stream, int64_t offset, void* dst, uint64_t len) {
  if (offset < 0 || stream == nullptr) {
    return false;
  }
  if (len == 0) {
    return true;
  }
  if (SDL_RWseek(stream, offset, RW_SEEK_SET) < 0) {
    return false;
  }
  uint64_t done = 0;
  while (done < len) {
    size_t got = SDL_RWread(stream, static_cast<uint8_t*>(dst) + done, 1, static_cast<size_t>(len - done));
    if (got == 0) {
      break;
    }
    done += got;
  }
  return done == len;
}

uint16_t read_be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t read_be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint64_t read_be64(const uint8_t* p) { return (uint64_t(read_be32(p)) << 32) | read_be32(p + 4); }

std::optional<std::string_view> decode_name(const Names& names, uint32_t offset) {
  if (offset >= names.size()) {
    return std::nullopt;
  }
  uint8_t b = names[offset];
  uint64_t length = 0;
  uint64_t start = 0;
  if (b < 0x80) {
    length = b;
    start = uint64_t(offset) + 1;
  } else {
    if (uint64_t(offset) + 1 >= names.size()) {
      return std::nullopt;
    }
    length = uint64_t(b & 0x7F) * 256 + names[offset + 1];
    start = uint64_t(offset) + 2;
  }
  if (start > names.size() || length > names.size() - start) {
    return std::nullopt;
  }
  return std::string_view(reinterpret_cast<const char*>(names.data()) + start, length);
}

std::string to_ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

bool is_hex_string(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

bool child_range_fits(const Nodes& nodes, uint32_t dirIndex) {
  const RawTreeNode& dir = nodes[dirIndex];
  return uint64_t(dir.firstChild) + dir.childCount <= nodes.size();
}

std::optional<uint32_t> find_child_dir_ci(const Nodes& nodes, const Names& names, uint32_t dirIndex,
                                          std::string_view lowerName) {
  if (dirIndex >= nodes.size() || nodes[dirIndex].isFile || !child_range_fits(nodes, dirIndex)) {
    return std::nullopt;
  }
  const RawTreeNode& dir = nodes[dirIndex];
  for (uint32_t i = 0; i < dir.childCount; ++i) {
    uint32_t child = dir.firstChild + i;
    if (nodes[child].isFile) {
      continue;
    }
    auto name = decode_name(names, nodes[child].nameOffset);
    if (name && to_ascii_lower(*name) == lowerName) {
      return child;
    }
  }
  return std::nullopt;
}

// What all the directory walks of one load may reach together: a few times the table, which well-formed
// archives never come near. Directories that share or contain their own child ranges could otherwise make
// a tiny file walk an exponential number of paths.
struct WalkBudget {
  uint64_t left = 0;
  bool exhausted = false;
};

WalkBudget walk_budget(const Nodes& nodes) { return WalkBudget{4 * uint64_t(nodes.size()) + 64, false}; }

// Depth first in child order, each directory entered once per walk; a later file of one normalized path
// replaces the earlier.
void collect_files(const Nodes& nodes, const Names& names, uint32_t rootIndex, std::vector<SxaFileEntry>& files,
                   Index& index, WalkBudget& budget) {
  struct Frame {
    uint32_t dirIndex;
    std::string prefix;
    int depth;
    uint32_t next;
  };
  auto enterable = [&](uint32_t dirIndex, int depth) {
    return depth <= kMaxDepth && dirIndex < nodes.size() && !nodes[dirIndex].isFile && child_range_fits(nodes, dirIndex);
  };
  if (!enterable(rootIndex, 0)) {
    return;
  }
  std::vector<bool> entered(nodes.size(), false);
  entered[rootIndex] = true;
  std::vector<Frame> frames{{rootIndex, "", 0, 0}};
  while (!frames.empty()) {
    Frame& top = frames.back();
    const RawTreeNode& dir = nodes[top.dirIndex];
    if (top.next >= dir.childCount) {
      frames.pop_back();
      continue;
    }
    if (budget.left == 0) {
      budget.exhausted = true;
      return;
    }
    --budget.left;
    const uint32_t child = dir.firstChild + top.next++;
    if (child == top.dirIndex) {
      continue;
    }
    auto name = decode_name(names, nodes[child].nameOffset);
    if (!name || name->empty()) {
      continue;
    }
    std::string rel = top.prefix.empty() ? std::string(*name) : top.prefix + "/" + std::string(*name);
    if (!nodes[child].isFile) {
      const int depth = top.depth + 1;
      if (!entered[child] && enterable(child, depth)) {
        entered[child] = true;
        frames.push_back({child, std::move(rel), depth, 0});
      }
      continue;
    }
    std::string normalized = normalize_rel_path(rel);
    if (normalized.empty()) {
      continue;
    }
    SxaFileEntry entry{rel, normalized, nodes[child].fileOffset, nodes[child].fileSize};
    auto it = index.find(normalized);
    if (it == index.end()) {
      index.emplace(normalized, files.size());
      files.push_back(std::move(entry));
    } else {
      files[it->second] = std::move(entry);
    }
  }
}

bool has_core_markers(const std::vector<SxaFileEntry>& files, const Index& index) {
  if (!index.contains("audiores/q4sound.baa") || !index.contains("res/object/always.arc")) {
    return false;
  }
  return std::any_of(files.begin(), files.end(),
                     [](const SxaFileEntry& f) { return f.normalizedPath.rfind("res/layoutplimm/", 0) == 0; });
}

bool dir_has_avhd_core_markers(const Nodes& nodes, const Names& names, uint32_t dirIndex, WalkBudget& budget) {
  std::vector<SxaFileEntry> files;
  Index index;
  collect_files(nodes, names, dirIndex, files, index, budget);
  return has_core_markers(files, index);
}

ParsedTitleDir parse_title_dir(const Nodes& nodes, const Names& names, uint32_t nodeIndex, std::string_view name,
                               WalkBudget& budget) {
  ParsedTitleDir dir;
  dir.nodeIndex = nodeIndex;
  dir.name = std::string(name);
  if (name.size() >= 16 && is_hex_string(name.substr(0, 16))) {
    dir.hasTitleId = true;
    dir.titleIdHigh = to_ascii_lower(name.substr(0, 8));
    dir.titleIdLow = to_ascii_lower(name.substr(8, 8));
    if (name.size() >= 18) {
      size_t marker = name.find("_v", 16);
      if (marker != std::string_view::npos && marker + 2 < name.size() && name[marker + 2] >= '0' &&
          name[marker + 2] <= '9') {
        uint64_t value = 0;
        for (size_t i = marker + 2; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
          value = value * 10 + static_cast<uint64_t>(name[i] - '0');
          value = std::min<uint64_t>(value, 0xFFFFFFFFu);
        }
        dir.version = static_cast<uint32_t>(value);
      }
    }
  }
  dir.contentNode = find_child_dir_ci(nodes, names, nodeIndex, "content");
  dir.codeNode = find_child_dir_ci(nodes, names, nodeIndex, "code");
  if (dir.contentNode) {
    dir.hasCoreMarkers = dir_has_avhd_core_markers(nodes, names, *dir.contentNode, budget);
  }
  return dir;
}

bool title_order(const ParsedTitleDir* a, const ParsedTitleDir* b) {
  if (a->version != b->version) {
    return a->version < b->version;
  }
  return a->name < b->name;
}

bool fail(std::string* error, std::string text) {
  if (error != nullptr) {
    *error = std::move(text);
  }
  return false;
}

}  // namespace

std::string normalize_rel_path(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '/' || c == '\\') {
      if (!out.empty() && out.back() != '/') {
        out.push_back('/');
      }
    } else {
      out.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    }
  }
  while (!out.empty() && out.back() == '/') {
    out.pop_back();
  }
  return out;
}

SxaArchive::~SxaArchive() {
  std::lock_guard lock(mutex);
  if (dctx != nullptr) {
    ZSTD_freeDCtx(dctx);
  }
  if (file != nullptr) {
    SDL_RWclose(file);
  }
}

std::shared_ptr<SxaArchive> SxaArchive::open(const std::filesystem::path& path, std::string* error) {
  auto archive = std::make_shared<SxaArchive>(Private{});
  if (!archive->loadInternal(path, error)) {
    return nullptr;
  }
  return archive;
}

bool SxaArchive::loadInternal(const std::filesystem::path& archivePath, std::string* error) {
  std::string utf8 = zuzuvavi::io::fs_path_to_string(archivePath);
  path = archivePath;
  file = SDL_RWFromFile(utf8.c_str(), "rb");
  if (file == nullptr) {
    return fail(error, fmt::format("Could not open .sxa file: {}", SDL_GetError()));
  }
  Sint64 size = SDL_RWsize(file);
  if (size <= static_cast<Sint64>(kFooterSize - 1)) {
    return fail(error, "File is too small to be a valid .sxa image (Sollix archive).");
  }
  const uint64_t fileSize = static_cast<uint64_t>(size);
  uint8_t footer[kFooterSize];
  if (!read_exact_at(file, static_cast<int64_t>(fileSize - kFooterSize), footer, kFooterSize)) {
    return fail(error, "Failed to read .sxa footer.");
  }
  if (read_be32(footer + 140) != kMagic) {
    return fail(error, "Not a valid .sxa file: bad footer magic (Sollix archive).");
  }
  uint32_t version = read_be32(footer + 136);
  if (version != kVersion) {
    return fail(error, fmt::format("Unsupported .sxa version 0x{:08X} (Sollix archive).", version));
  }
  if (read_be64(footer + 128) != fileSize) {
    return fail(error, "Corrupted or truncated .sxa archive (file size does not match footer).");
  }
  uint64_t offsets[6];
  uint64_t sizes[6];
  for (int i = 0; i < 6; ++i) {
    offsets[i] = read_be64(footer + i * 16);
    sizes[i] = read_be64(footer + i * 16 + 8);
    if (offsets[i] > fileSize || sizes[i] > fileSize - offsets[i]) {
      return fail(error, "Corrupted .sxa section table (section out of bounds).");
    }
  }
  const uint64_t recordsSize = sizes[1];
  const uint64_t namesSize = sizes[2];
  const uint64_t treeSize = sizes[3];
  if (recordsSize == 0 || recordsSize % kOffsetRecordSize != 0) {
    return fail(error, "Invalid .sxa compression offset table.");
  }
  if (treeSize < kTreeNodeSize || treeSize % kTreeNodeSize != 0) {
    return fail(error, "Invalid .sxa file tree.");
  }
  if (recordsSize > kMaxTableSize || namesSize > kMaxTableSize || treeSize > kMaxTableSize) {
    return fail(error, ".sxa metadata tables exceed supported bounds.");
  }
  dataOffset = offsets[0];
  dataSize = sizes[0];

  std::vector<uint8_t> records(recordsSize);
  if (!read_exact_at(file, static_cast<int64_t>(offsets[1]), records.data(), recordsSize)) {
    return fail(error, "Failed to read .sxa compression offset records.");
  }
  offsetRecords.resize(recordsSize / kOffsetRecordSize);
  for (size_t i = 0; i < offsetRecords.size(); ++i) {
    const uint8_t* r = records.data() + i * kOffsetRecordSize;
    offsetRecords[i].baseOffset = read_be64(r);
    for (int b = 0; b < 16; ++b) {
      offsetRecords[i].blockSizes[b] = read_be16(r + 8 + b * 2);
    }
  }

  Names names(namesSize);
  if (namesSize != 0 && !read_exact_at(file, static_cast<int64_t>(offsets[2]), names.data(), namesSize)) {
    return fail(error, "Failed to read .sxa filename table.");
  }

  std::vector<uint8_t> rawTree(treeSize);
  if (!read_exact_at(file, static_cast<int64_t>(offsets[3]), rawTree.data(), treeSize)) {
    return fail(error, "Failed to read .sxa file tree.");
  }
  Nodes nodes(treeSize / kTreeNodeSize);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const uint8_t* n = rawTree.data() + i * kTreeNodeSize;
    uint32_t word0 = read_be32(n);
    uint32_t word1 = read_be32(n + 4);
    uint32_t word2 = read_be32(n + 8);
    uint32_t word3 = read_be32(n + 12);
    RawTreeNode& node = nodes[i];
    node.isFile = (word0 >> 31) != 0;
    node.nameOffset = word0 & 0x7FFFFFFF;
    if (node.isFile) {
      node.fileOffset = uint64_t(word1) | (uint64_t(word3 & 0xFFFF) << 32);
      node.fileSize = uint64_t(word2) | (uint64_t(word3 >> 16) << 32);
    } else {
      node.firstChild = word1;
      node.childCount = word2;
    }
  }
  rawTree.clear();
  if (nodes.empty() || nodes[0].isFile) {
    return fail(error, "Invalid .sxa root directory node.");
  }
  if (!child_range_fits(nodes, 0)) {
    return fail(error, "Invalid .sxa root directory range.");
  }

  WalkBudget budget = walk_budget(nodes);
  std::vector<ParsedTitleDir> titles;
  for (uint32_t i = 0; i < nodes[0].childCount; ++i) {
    uint32_t child = nodes[0].firstChild + i;
    if (nodes[child].isFile) {
      continue;
    }
    auto name = decode_name(names, nodes[child].nameOffset);
    if (name && !name->empty()) {
      titles.push_back(parse_title_dir(nodes, names, child, *name, budget));
    }
  }

  std::vector<const ParsedTitleDir*> base;
  for (const auto& t : titles) {
    if (t.hasCoreMarkers && (!t.hasTitleId || t.titleIdHigh == "00050000")) {
      base.push_back(&t);
    }
  }
  if (base.empty()) {
    for (const auto& t : titles) {
      if (t.hasCoreMarkers) {
        base.push_back(&t);
      }
    }
  }
  if (base.empty()) {
    if (auto content = find_child_dir_ci(nodes, names, 0, "content")) {
      collect_files(nodes, names, *content, contentFiles, contentIndex, budget);
      sourceDescription = "root/content";
    }
    if (auto code = find_child_dir_ci(nodes, names, 0, "code")) {
      collect_files(nodes, names, *code, codeFiles, codeIndex, budget);
    }
  } else {
    std::stable_sort(base.begin(), base.end(), title_order);
    std::vector<const ParsedTitleDir*> chosen = base;
    const std::string baseTitle = base.front()->titleIdLow;
    if (!baseTitle.empty()) {
      for (const char* kind : {"0005000e", "0005000c"}) {
        std::vector<const ParsedTitleDir*> extra;
        for (const auto& t : titles) {
          if (t.hasTitleId && t.titleIdLow == baseTitle && t.titleIdHigh == kind) {
            extra.push_back(&t);
          }
        }
        std::stable_sort(extra.begin(), extra.end(), title_order);
        chosen.insert(chosen.end(), extra.begin(), extra.end());
      }
    }
    for (size_t i = 0; i < chosen.size(); ++i) {
      if (i > 0) {
        sourceDescription += " + ";
      }
      sourceDescription += chosen[i]->name;
      if (chosen[i]->contentNode) {
        collect_files(nodes, names, *chosen[i]->contentNode, contentFiles, contentIndex, budget);
      }
      if (chosen[i]->codeNode) {
        collect_files(nodes, names, *chosen[i]->codeNode, codeFiles, codeIndex, budget);
      }
    }
  }

  if (budget.exhausted) {
    return fail(error, "Corrupted .sxa file tree (its directories reach the same entries over and over).");
  }
  hasGameData = has_core_markers(contentFiles, contentIndex);
  if (!hasGameData) {
    return fail(error,
                "This .sxa archive does not contain Sollix Ashveil HD game data (missing res/LayoutPlimm, "
                "Audiores/Q4Sound.baa, or res/Object/Always.arc).");
  }
  dctx = ZSTD_createDCtx();
  if (dctx == nullptr) {
    return fail(error, "Failed to allocate Zstd decompression context.");
  }
  compressedScratch.resize(kBlockSize);
  SxaLog.info("Opened .sxa archive '{}' [{}]: {} content files, {} code files, {} offset records", utf8,
              sourceDescription, contentFiles.size(), codeFiles.size(), offsetRecords.size());
  return true;
}

const SxaFileEntry* SxaArchive::findContentFile(std::string_view relPath) const {
  auto it = contentIndex.find(normalize_rel_path(relPath));
  return it == contentIndex.end() ? nullptr : &contentFiles[it->second];
}

const SxaFileEntry* SxaArchive::findCodeFile(std::string_view relPath) const {
  auto it = codeIndex.find(normalize_rel_path(relPath));
  return it == codeIndex.end() ? nullptr : &codeFiles[it->second];
}

bool SxaArchive::readBlockLocked(uint64_t blockIndex, BlockCacheSlot*& slot) const {
  for (auto& s : blockCache) {
    if (s.blockIndex == blockIndex) {
      s.lastUse = ++blockUseCounter;
      slot = &s;
      return true;
    }
  }
  uint64_t recordIndex = blockIndex / 16;
  if (recordIndex >= offsetRecords.size()) {
    return false;
  }
  const OffsetRecord& record = offsetRecords[recordIndex];
  size_t inGroup = static_cast<size_t>(blockIndex % 16);
  uint64_t offset = record.baseOffset;
  for (size_t i = 0; i < inGroup; ++i) {
    offset += uint64_t(record.blockSizes[i]) + 1;
  }
  if (offset > dataSize) {
    return false;
  }
  uint64_t remaining = dataSize - offset;
  uint16_t stored = record.blockSizes[inGroup];

  BlockCacheSlot* target = nullptr;
  for (auto& s : blockCache) {
    if (s.blockIndex == ~uint64_t{0}) {
      target = &s;
      break;
    }
  }
  if (target == nullptr) {
    target = &blockCache[0];
    for (auto& s : blockCache) {
      if (s.lastUse < target->lastUse) {
        target = &s;
      }
    }
  }
  target->blockIndex = ~uint64_t{0};
  bool ok = false;
  if (stored == 0xFFFF) {
    uint64_t n = std::min<uint64_t>(remaining, kBlockSize);
    ok = read_exact_at(file, static_cast<int64_t>(dataOffset + offset), target->data.data(), n);
    target->size = n;
  } else {
    uint64_t n = uint64_t(stored) + 1;
    if (n <= remaining && n <= compressedScratch.size() &&
        read_exact_at(file, static_cast<int64_t>(dataOffset + offset), compressedScratch.data(), n)) {
      size_t produced = ZSTD_decompressDCtx(dctx, target->data.data(), kBlockSize, compressedScratch.data(), n);
      if (ZSTD_isError(produced)) {
        SxaLog.error("Zstd block {} decompress failed: {}", blockIndex, ZSTD_getErrorName(produced));
      } else {
        target->size = produced;
        ok = true;
      }
    }
  }
  if (!ok) {
    return false;
  }
  target->blockIndex = blockIndex;
  target->lastUse = ++blockUseCounter;
  slot = target;
  return true;
}

int64_t SxaArchive::readRange(uint64_t fileOffset, uint64_t fileSize, uint64_t pos, uint8_t* dst,
                              uint64_t len) const {
  if (pos >= fileSize || len == 0) {
    return 0;
  }
  if (dst == nullptr) {
    return -1;
  }
  std::lock_guard lock(mutex);
  if (file == nullptr || dctx == nullptr) {
    return -1;
  }
  const uint64_t total = std::min(len, fileSize - pos);
  uint64_t copied = 0;
  while (copied < total) {
    uint64_t streamPos = fileOffset + pos + copied;
    BlockCacheSlot* slot = nullptr;
    if (!readBlockLocked(streamPos / kBlockSize, slot)) {
      return -1;
    }
    uint64_t inBlock = streamPos % kBlockSize;
    if (inBlock >= slot->size) {
      return -1;
    }
    uint64_t n = std::min(slot->size - inBlock, total - copied);
    std::memcpy(dst + copied, slot->data.data() + inBlock, n);
    copied += n;
  }
  return static_cast<int64_t>(copied);
}

std::optional<std::vector<uint8_t>> SxaArchive::readWholeFile(uint64_t fileOffset, uint64_t fileSize) const {
  if (fileSize == 0) {
    return std::vector<uint8_t>();
  }
  if (fileSize > kMaxWholeFile) {
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(fileSize);
  if (readRange(fileOffset, fileSize, 0, bytes.data(), fileSize) != static_cast<int64_t>(fileSize)) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::vector<uint8_t>> SxaArchive::readContentFile(std::string_view relPath) const {
  const SxaFileEntry* entry = findContentFile(relPath);
  return entry == nullptr ? std::nullopt : readWholeFile(entry->offset, entry->size);
}

std::optional<std::vector<uint8_t>> SxaArchive::readCodeFile(std::string_view relPath) const {
  const SxaFileEntry* entry = findCodeFile(relPath);
  return entry == nullptr ? std::nullopt : readWholeFile(entry->offset, entry->size);
}

}  // namespace vesk::avhd
