// The flat file table of the mounted source, with overlay files merged in.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "narwick/dvd/dvd_impl.hpp"
#include "zuzuvavi/io.hpp"
#include "zuzuvavi/nod.h"

namespace dadaza::dvd::impl {

std::vector<FSTEntry> s_fstEntries;
std::vector<s32> s_entryNumToFstIndex;
s32 s_baseEntryCount = 0;
std::mutex s_fstLock;
std::vector<OverlayFileEntry> s_overlayFiles;
DadazaOverlayCallbacks s_overlayCallbacks{};
bool s_overlayCallbacksSet = false;

namespace {

namespace fs = std::filesystem;
using NodePtr = std::shared_ptr<IterateNode>;

std::unordered_map<std::string, s32> s_overlayEntryNums;
s32 s_overlayEntryNumBase = 0;
s32 s_nextOverlayEntryNum = 0;

constexpr u64 kMaxFileSize = u64{1} << 32;

NodePtr findNode(const IterateNode& directory, std::string_view name) {
  for (const NodePtr& child : directory.children) {
    if (nameEqualsIgnoreCase(child->name, name)) {
      return child;
    }
  }
  return nullptr;
}

std::vector<std::string_view> splitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) {
      end = path.size();
    }
    if (end > start) {
      parts.push_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return parts;
}

// ---- image ----

u32 fstCallback(u32 index, u32 kind, const char* name, u32 size, void* user) {
  auto& context = *static_cast<IterateContext*>(user);
  while (index >= context.stack.back().second) {
    context.stack.pop_back();
  }
  bool directory = kind == NOD_NODE_KIND_DIRECTORY;
  auto node = std::make_shared<IterateNode>(name != nullptr ? name : "", directory, size, static_cast<s32>(index));
  context.stack.back().first->children.push_back(node);
  if (directory) {
    context.stack.emplace_back(node.get(), size);
  }
  return index + 1;
}

// ---- folder ----

struct DirectoryIdentity {
  dev_t device;
  ino_t inode;
  bool operator<(const DirectoryIdentity& other) const {
    return device != other.device ? device < other.device : inode < other.inode;
  }
};

void populateDirectoryNode(IterateNode& node, const fs::path& directory, s32& counter,
                           std::set<DirectoryIdentity>& ancestors) {
  struct stat self {};
  if (::stat(directory.c_str(), &self) != 0) {
    return;
  }
  // Links are followed; one that leads back to a folder above us would never end.
  DirectoryIdentity identity{self.st_dev, self.st_ino};
  if (!ancestors.insert(identity).second) {
    return;
  }
  std::vector<std::pair<std::string, fs::path>> items;
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    items.emplace_back(zuzuvavi::io::fs_path_to_string(it->path().filename()), it->path());
  }
  if (ec) {
    items.clear();
  }
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, path] : items) {
    fs::file_status status = fs::status(path, ec);
    if (ec) {
      continue;
    }
    if (status.type() == fs::file_type::directory) {
      auto child = std::make_shared<IterateNode>(name, true, 0, counter++, zuzuvavi::io::fs_path_to_string(path));
      node.children.push_back(child);
      populateDirectoryNode(*child, path, counter, ancestors);
    } else if (status.type() == fs::file_type::regular) {
      uintmax_t size = fs::file_size(path, ec);
      if (ec || size >= kMaxFileSize) {
        continue;
      }
      node.children.push_back(std::make_shared<IterateNode>(name, false, static_cast<u32>(size), counter++,
                                                            zuzuvavi::io::fs_path_to_string(path)));
    }
  }
  ancestors.erase(identity);
}

// ---- virtual files ----

void populateVirtualBaseFiles(IterateNode& root) {
  s32 counter = 1;
  for (const VirtualBaseFileEntry& file : s_virtualBaseFiles) {
    if (file.path.empty() || file.path[0] != '/') {
      continue;
    }
    std::vector<std::string_view> parts = splitComponents(file.path);
    bool folderOnly = file.path.back() == '/';
    size_t folders = folderOnly ? parts.size() : (parts.empty() ? 0 : parts.size() - 1);
    IterateNode* current = &root;
    bool skip = false;
    for (size_t i = 0; i < folders; ++i) {
      NodePtr child = findNode(*current, parts[i]);
      if (child && !child->isDir) {
        Log.report(DADAZA_LOG_ERROR, "Virtual base file {} needs directory that is already a file!", file.path);
        skip = true;
        break;
      }
      if (!child) {
        child = std::make_shared<IterateNode>(std::string(parts[i]), true, 0, counter++);
        current->children.push_back(child);
      }
      current = child.get();
    }
    if (skip || folderOnly || parts.empty()) {
      continue;
    }
    std::string_view name = parts.back();
    NodePtr existing = findNode(*current, name);
    if (existing && existing->isDir) {
      Log.report(DADAZA_LOG_ERROR, "Virtual base file {} overlaps directory with same name!", file.path);
      continue;
    }
    if (existing) {
      existing->length = file.size;
      existing->virtualUserData = file.userData;
      existing->isVirtualBase = 1;
      continue;
    }
    current->children.push_back(IterateNode::makeVirtualBase(std::string(name), file.size, counter++, file.userData));
  }
}

// The tree walks below keep their own stacks: a disc's file table can nest folders tens of thousands deep.
s32 calcEntryCount(const IterateNode& root) {
  s32 count = 0;
  std::vector<const IterateNode*> pending{&root};
  while (!pending.empty()) {
    const IterateNode* node = pending.back();
    pending.pop_back();
    ++count;
    for (const NodePtr& child : node->children) {
      pending.push_back(child.get());
    }
  }
  return count;
}

// Takes the tree apart one node at a time instead of through nested destructors.
void releaseTree(NodePtr root) {
  std::vector<NodePtr> pending;
  pending.push_back(std::move(root));
  while (!pending.empty()) {
    NodePtr node = std::move(pending.back());
    pending.pop_back();
    for (NodePtr& child : node->children) {
      pending.push_back(std::move(child));
    }
    node->children.clear();
  }
}

// ---- overlays ----

void syncOverlayEntryAllocator() {
  if (s_overlayEntryNumBase != s_baseEntryCount) {
    s_overlayEntryNums.clear();
    s_overlayEntryNumBase = s_baseEntryCount;
    s_nextOverlayEntryNum = s_baseEntryCount;
  }
}

std::string normalizeOverlayPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (out.empty() || out.back() != '/') {
        out.push_back('/');
      }
    } else {
      out.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    }
  }
  if (out.size() > 1 && out.back() == '/') {
    out.pop_back();
  }
  return out;
}

s32 allocateOverlayEntryNum(std::string_view path) {
  syncOverlayEntryAllocator();
  std::string key = normalizeOverlayPath(path);
  auto it = s_overlayEntryNums.find(key);
  if (it != s_overlayEntryNums.end()) {
    return it->second;
  }
  s32 number = s_nextOverlayEntryNum++;
  s_overlayEntryNums.emplace(std::move(key), number);
  return number;
}

void mergeOverlayFileIntoContext(IterateNode& root, OverlayFileEntry& overlay) {
  std::vector<std::string_view> parts = splitComponents(overlay.path);
  if (parts.empty()) {
    return;
  }
  IterateNode* current = &root;
  std::string directoryPath;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    directoryPath += '/';
    directoryPath += parts[i];
    NodePtr child = findNode(*current, parts[i]);
    if (child && !child->isDir) {
      Log.report(DADAZA_LOG_ERROR, "Overlay file {} needs directory that's already a file!", overlay.path);
      return;
    }
    if (!child) {
      child = std::make_shared<IterateNode>(std::string(parts[i]), true, 0, allocateOverlayEntryNum(directoryPath));
      current->children.push_back(child);
    }
    current = child.get();
  }
  std::string_view name = parts.back();
  auto node = std::make_shared<IterateNode>(std::string(name), false, overlay.size, -1);
  node->overlayUserData = overlay.userData;
  node->isOverlay = 1;
  for (NodePtr& child : current->children) {
    if (!nameEqualsIgnoreCase(child->name, name)) {
      continue;
    }
    if (child->isDir) {
      Log.report(DADAZA_LOG_ERROR, "Overlay file {} overlaps directory with same name!", overlay.path);
      return;
    }
    // The replaced file keeps its number, so numbers the game stored stay valid.
    node->entryNum = child->entryNum;
    overlay.entryNum = node->entryNum;
    child = node;
    return;
  }
  node->entryNum = allocateOverlayEntryNum(directoryPath + "/" + std::string(name));
  overlay.entryNum = node->entryNum;
  current->children.push_back(node);
}

void mergeOverlayFilesIntoContext(IterateNode& root) {
  for (OverlayFileEntry& overlay : s_overlayFiles) {
    overlay.entryNum = -1;
    mergeOverlayFileIntoContext(root, overlay);
  }
}

// ---- flattening ----

// Adds the node's record; a directory's children are sorted and its index returned, else -1.
s32 addFstRecord(IterateNode& node, s32 parent) {
  if (node.entryNum != -1) {
    if (node.entryNum < 0) {
      return -1;
    }
    size_t slot = static_cast<size_t>(node.entryNum);
    if (s_entryNumToFstIndex.size() <= slot) {
      s_entryNumToFstIndex.resize(slot + 1, k_invalidFstEntry);
    }
    if (s_entryNumToFstIndex[slot] != k_invalidFstEntry) {
      Log.report(DADAZA_LOG_ERROR, "File {} with entry num {} already exists in map!", node.name, node.entryNum);
      return -1;
    }
    s_entryNumToFstIndex[slot] = static_cast<s32>(s_fstEntries.size());
  }
  FSTEntry record;
  record.name = node.name;
  record.hostPath = node.hostPath;
  record.isDir = node.isDir;
  record.parent = parent;
  record.length = node.isDir ? 0 : node.length;
  record.overlayUserData = node.overlayUserData;
  record.isOverlay = node.isOverlay;
  record.virtualUserData = node.virtualUserData;
  record.isVirtualBase = node.isVirtualBase;
  record.entryNum = node.entryNum;
  if (!node.isDir) {
    s_fstEntries.push_back(std::move(record));
    return -1;
  }
  std::stable_sort(node.children.begin(), node.children.end(),
                   [](const NodePtr& a, const NodePtr& b) { return a->name < b->name; });
  s32 self = static_cast<s32>(s_fstEntries.size());
  s_fstEntries.push_back(std::move(record));
  return self;
}

// Depth first, children by name; a directory's length is the index one past its subtree.
void makeFst(IterateNode& root) {
  struct Frame {
    IterateNode* node;
    s32 self;
    size_t next;
  };
  std::vector<Frame> frames;
  if (s32 self = addFstRecord(root, 0); self >= 0) {
    frames.push_back({&root, self, 0});
  }
  while (!frames.empty()) {
    Frame& top = frames.back();
    if (top.next < top.node->children.size()) {
      IterateNode& child = *top.node->children[top.next++];
      const s32 parent = top.self;
      if (s32 self = addFstRecord(child, parent); self >= 0) {
        frames.push_back({&child, self, 0});
      }
      continue;
    }
    s_fstEntries[static_cast<size_t>(top.self)].length = static_cast<u32>(s_fstEntries.size());
    frames.pop_back();
  }
}

}  // namespace

std::shared_ptr<IterateNode> IterateNode::makeVirtualBase(std::string name, u32 size, s32 entryNum, void* userData) {
  auto node = std::make_shared<IterateNode>(std::move(name), false, size, entryNum);
  node->virtualUserData = userData;
  node->isVirtualBase = 1;
  return node;
}

bool nameEqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') {
      x = static_cast<char>(x - 'a' + 'A');
    }
    if (y >= 'a' && y <= 'z') {
      y = static_cast<char>(y - 'a' + 'A');
    }
    if (x != y) {
      return false;
    }
  }
  return true;
}

s32 fstIndexOf(s32 entryNum) {
  if (entryNum < 0 || static_cast<size_t>(entryNum) >= s_entryNumToFstIndex.size()) {
    return -1;
  }
  s32 index = s_entryNumToFstIndex[static_cast<size_t>(entryNum)];
  if (index < 0 || static_cast<size_t>(index) >= s_fstEntries.size()) {
    return -1;
  }
  return index;
}

void clearFST() {
  std::lock_guard lock(s_fstLock);
  s_fstEntries.clear();
  s_entryNumToFstIndex.clear();
  s_baseEntryCount = 0;
}

bool rebuildFST() {
  if (!hasSource()) {
    return false;
  }
  std::lock_guard lock(s_fstLock);
  std::string rememberedPath = s_currentPath;
  s32 rememberedEntry = -1;
  if (s_currentDir >= 0 && static_cast<size_t>(s_currentDir) < s_fstEntries.size() &&
      s_fstEntries[static_cast<size_t>(s_currentDir)].isDir) {
    rememberedEntry = s_fstEntries[static_cast<size_t>(s_currentDir)].entryNum;
  }
  s_fstEntries.clear();
  s_entryNumToFstIndex.clear();

  IterateContext context;
  context.root = std::make_shared<IterateNode>("", true, 0, 0);
  if (s_partition != nullptr) {
    context.stack.emplace_back(context.root.get(), 0xFFFFFFFFu);
    nod_partition_iterate_fst(s_partition, fstCallback, &context);
  } else if (s_virtualBaseFiles.empty()) {
    s32 counter = 1;
    std::set<DirectoryIdentity> ancestors;
    populateDirectoryNode(*context.root, zuzuvavi::io::fs_path_from_utf8(s_directoryRoot), counter, ancestors);
  } else {
    populateVirtualBaseFiles(*context.root);
  }
  s_baseEntryCount = calcEntryCount(*context.root);
  syncOverlayEntryAllocator();
  mergeOverlayFilesIntoContext(*context.root);
  makeFst(*context.root);
  context.stack.clear();
  releaseTree(std::move(context.root));

  s32 restored = fstIndexOf(rememberedEntry);
  if (rememberedEntry >= 0 && restored >= 0 && s_fstEntries[static_cast<size_t>(restored)].isDir) {
    s_currentDir = restored;
    s_currentPath = rememberedPath;
  } else {
    if (rememberedEntry != -1) {
      Log.report(DADAZA_LOG_WARNING,
                 "Current DVD directory {} with entryNum {} was lost during FST rebuild; resetting to root",
                 rememberedPath, rememberedEntry);
    }
    s_currentDir = 0;
    s_currentPath.assign(1, '/');
  }
  return true;
}

void resetOverlays() {
  std::lock_guard lock(s_fstLock);
  s_overlayFiles.clear();
  s_overlayCallbacks = DadazaOverlayCallbacks{};
  s_overlayCallbacksSet = false;
  s_overlayEntryNums.clear();
  s_overlayEntryNumBase = 0;
  s_nextOverlayEntryNum = 0;
}

}  // namespace dadaza::dvd::impl

using namespace dadaza::dvd::impl;

extern "C" {

void dadaza_dvd_overlay_callbacks(const DadazaOverlayCallbacks* callbacks) {
  if (callbacks == nullptr) {
    return;
  }
  s_overlayCallbacks = *callbacks;
  s_overlayCallbacksSet = true;
}

void dadaza_dvd_overlay_files(const DadazaOverlayFile* files, size_t count, s32* outEntryNums) {
  if (!s_overlayCallbacksSet) {
    Log.fatal("dadaza_dvd_overlay_callbacks not called before dadaza_dvd_overlay_files!");
  }
  s_overlayFiles.clear();
  if (outEntryNums != nullptr && count != 0) {
    std::fill(outEntryNums, outEntryNums + count, -1);
  }
  for (size_t i = 0; files != nullptr && i < count; ++i) {
    const DadazaOverlayFile& file = files[i];
    if (file.path == nullptr || file.path[0] != '/') {
      Log.report(DADAZA_LOG_ERROR, "Overlay path {} does not start with /", file.path != nullptr ? file.path : "");
      continue;
    }
    if (file.size >= (u64{1} << 32)) {
      Log.report(DADAZA_LOG_ERROR, "Overlay file sizes above 4 GiB are not supported: {}", file.path);
      continue;
    }
    s_overlayFiles.push_back(OverlayFileEntry{file.path, file.userData, static_cast<u32>(file.size), -1, i});
  }
  rebuildFST();
  if (outEntryNums != nullptr) {
    for (const OverlayFileEntry& overlay : s_overlayFiles) {
      if (overlay.entryNum != -1) {
        outEntryNums[overlay.inputIndex] = overlay.entryNum;
      }
    }
  }
}

s32 dadaza_dvd_base_entry_count(void) { return s_baseEntryCount; }

}  // extern "C"
