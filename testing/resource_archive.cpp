#include "testing/resource_archive.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

#include "testing/disc_image.hpp"

namespace testing_support {
namespace {

uint32_t align32(uint32_t value) { return (value + 31u) & ~31u; }

std::string default_type(const std::string& name) {
  std::string type;
  for (char c : name) {
    if (type.size() == 4) {
      break;
    }
    type.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  type.resize(4, ' ');
  return type;
}

uint32_t type_code(const std::string& type) {
  uint32_t code = 0;
  for (size_t i = 0; i < 4; ++i) {
    code = (code << 8) | static_cast<uint8_t>(i < type.size() ? type[i] : ' ');
  }
  return code;
}

// 0 main-memory part, 1 ARAM part, 2 disc part.
int part_of(uint8_t flags) {
  if ((flags & 0x20) != 0) {
    return 1;
  }
  if ((flags & 0x40) != 0) {
    return 2;
  }
  return 0;
}

}  // namespace

uint16_t archive_name_hash(const std::string& name) {
  uint16_t hash = 0;
  for (char c : name) {
    hash = static_cast<uint16_t>(hash * 3 + static_cast<uint8_t>(c));
  }
  return hash;
}

ResourceArchive::ResourceArchive(std::string root) { m_nodes.push_back(Node{std::move(root), "ROOT", {}, {}, {}, 0}); }

size_t ResourceArchive::ensure_directory(const std::string& path) {
  size_t node = 0;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) {
      end = path.size();
    }
    const std::string part = path.substr(start, end - start);
    size_t found = SIZE_MAX;
    for (size_t child : m_nodes[node].dirs) {
      if (m_nodes[child].name == part) {
        found = child;
      }
    }
    if (found == SIZE_MAX) {
      found = m_nodes.size();
      m_nodes.push_back(Node{part, default_type(part), {}, {}, {}, node});
      m_nodes[node].dirs.push_back(found);
      m_nodes[node].order.emplace_back(true, found);
    }
    node = found;
    start = end + 1;
  }
  return node;
}

ResourceArchive& ResourceArchive::directory(const std::string& path, const std::string& type) {
  const size_t node = ensure_directory(path);
  if (!type.empty()) {
    m_nodes[node].type = type;
  }
  return *this;
}

ResourceArchive& ResourceArchive::file(const std::string& path, std::string bytes, uint8_t flags, int id) {
  const size_t slash = path.rfind('/');
  const size_t node = slash == std::string::npos ? 0 : ensure_directory(path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  m_files.push_back(File{name, std::move(bytes), flags, id});
  m_nodes[node].files.push_back(m_files.size() - 1);
  m_nodes[node].order.emplace_back(false, m_files.size() - 1);
  return *this;
}

ResourceArchive& ResourceArchive::dot_entries(bool on) {
  m_dots = on;
  return *this;
}

ResourceArchive& ResourceArchive::stored_hash(uint16_t hash) {
  if (!m_files.empty()) {
    m_files.back().hash = hash;
  }
  return *this;
}

std::string ResourceArchive::build(ArchiveLayout* layout) const {
  // Node order: depth first from the root.
  std::vector<size_t> nodeOrder;
  std::vector<size_t> stack{0};
  while (!stack.empty()) {
    const size_t node = stack.back();
    stack.pop_back();
    nodeOrder.push_back(node);
    for (auto it = m_nodes[node].dirs.rbegin(); it != m_nodes[node].dirs.rend(); ++it) {
      stack.push_back(*it);
    }
  }
  std::map<size_t, uint32_t> nodeIndex;
  for (size_t i = 0; i < nodeOrder.size(); ++i) {
    nodeIndex[nodeOrder[i]] = static_cast<uint32_t>(i);
  }

  std::string strings(".\0..\0", 5);
  auto add_string = [&](const std::string& text) {
    const uint32_t at = static_cast<uint32_t>(strings.size());
    strings += text;
    strings.push_back('\0');
    return at;
  };

  struct Entry {
    uint16_t id;
    uint16_t hash;
    uint8_t flags;
    uint32_t name;
    uint32_t data;
    uint32_t size;
    int file = -1;
  };
  std::vector<Entry> entries;
  std::vector<uint32_t> nodeFirst(nodeOrder.size());
  std::vector<uint32_t> nodeCount(nodeOrder.size());
  std::vector<uint32_t> nodeName(nodeOrder.size());
  std::vector<uint32_t> fileEntry(m_files.size());
  for (size_t i = 0; i < nodeOrder.size(); ++i) {
    const Node& node = m_nodes[nodeOrder[i]];
    nodeName[i] = add_string(node.name);
    nodeFirst[i] = static_cast<uint32_t>(entries.size());
    for (const auto& [isDir, index] : node.order) {
      if (isDir) {
        const Node& child = m_nodes[index];
        entries.push_back(Entry{0xFFFF, archive_name_hash(child.name), 0x02, add_string(child.name),
                                nodeIndex[index], 0x10});
      } else {
        const File& file = m_files[index];
        const uint16_t hash = file.hash >= 0 ? static_cast<uint16_t>(file.hash) : archive_name_hash(file.name);
        fileEntry[index] = static_cast<uint32_t>(entries.size());
        entries.push_back(Entry{0, hash, file.flags, add_string(file.name), 0,
                                static_cast<uint32_t>(file.bytes.size()), static_cast<int>(index)});
      }
    }
    if (m_dots) {
      entries.push_back(Entry{0xFFFF, archive_name_hash("."), 0x02, 0, static_cast<uint32_t>(i), 0x10});
      const uint32_t parent = i == 0 ? 0xFFFFFFFFu : nodeIndex[node.parent];
      entries.push_back(Entry{0xFFFF, archive_name_hash(".."), 0x02, 2, parent, 0x10});
    }
    nodeCount[i] = static_cast<uint32_t>(entries.size()) - nodeFirst[i];
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].file >= 0) {
      const int id = m_files[static_cast<size_t>(entries[i].file)].id;
      entries[i].id = static_cast<uint16_t>(id >= 0 ? id : static_cast<int>(i));
    }
  }

  // File data: the main-memory part, then the ARAM part, then the disc part.
  std::string data;
  uint32_t partEnd[3] = {0, 0, 0};
  for (int part = 0; part < 3; ++part) {
    for (Entry& entry : entries) {
      if (entry.file < 0 || part_of(entry.flags) != part) {
        continue;
      }
      entry.data = static_cast<uint32_t>(data.size());
      data += m_files[static_cast<size_t>(entry.file)].bytes;
      data.resize(align32(static_cast<uint32_t>(data.size())), '\0');
    }
    partEnd[part] = static_cast<uint32_t>(data.size());
  }

  const uint32_t nodeTable = 0x20;
  const uint32_t fileTable = align32(nodeTable + static_cast<uint32_t>(nodeOrder.size()) * 16);
  const uint32_t stringTable = align32(fileTable + static_cast<uint32_t>(entries.size()) * 20);
  const uint32_t infoLength = align32(stringTable + static_cast<uint32_t>(strings.size()));

  std::string out(32 + infoLength, '\0');
  out.replace(0, 4, "RARC");
  put_be32(out, 8, 32);
  put_be32(out, 12, infoLength);
  put_be32(out, 16, static_cast<uint32_t>(data.size()));
  put_be32(out, 20, partEnd[0]);
  put_be32(out, 24, partEnd[1] - partEnd[0]);
  const size_t info = 32;
  put_be32(out, info + 0, static_cast<uint32_t>(nodeOrder.size()));
  put_be32(out, info + 4, nodeTable);
  put_be32(out, info + 8, static_cast<uint32_t>(entries.size()));
  put_be32(out, info + 12, fileTable);
  put_be32(out, info + 16, static_cast<uint32_t>(strings.size()));
  put_be32(out, info + 20, stringTable);
  for (size_t i = 0; i < nodeOrder.size(); ++i) {
    const size_t at = info + nodeTable + i * 16;
    put_be32(out, at, type_code(m_nodes[nodeOrder[i]].type));
    put_be32(out, at + 4, nodeName[i]);
    put_be16(out, at + 8, archive_name_hash(m_nodes[nodeOrder[i]].name));
    put_be16(out, at + 10, static_cast<uint16_t>(nodeCount[i]));
    put_be32(out, at + 12, nodeFirst[i]);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = info + fileTable + i * 20;
    put_be16(out, at, entries[i].id);
    put_be16(out, at + 2, entries[i].hash);
    put_be32(out, at + 4, (static_cast<uint32_t>(entries[i].flags) << 24) | entries[i].name);
    put_be32(out, at + 8, entries[i].data);
    put_be32(out, at + 12, entries[i].size);
  }
  out.replace(info + stringTable, strings.size(), strings);
  out += data;
  put_be32(out, 4, static_cast<uint32_t>(out.size()));

  if (layout != nullptr) {
    layout->info_length = infoLength;
    layout->node_table = static_cast<uint32_t>(info + nodeTable);
    layout->file_table = static_cast<uint32_t>(info + fileTable);
    layout->string_table = static_cast<uint32_t>(info + stringTable);
    layout->data_start = 32 + infoLength;
    layout->node_count = static_cast<uint32_t>(nodeOrder.size());
    layout->file_count = static_cast<uint32_t>(entries.size());
    layout->file_entries = fileEntry;
  }
  return out;
}

}  // namespace testing_support
