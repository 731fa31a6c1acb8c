#include "testing/disc_image.hpp"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace testing_support {
namespace {

constexpr size_t kBootSize = 0x440;
constexpr size_t kApploaderOffset = 0x2440;
constexpr size_t kExecutableOffset = 0x2500;

size_t align(size_t value, size_t to) { return (value + to - 1) / to * to; }

void put_bytes(std::string& bytes, size_t offset, std::string_view data) {
  if (bytes.size() < offset + data.size()) {
    bytes.resize(offset + data.size(), '\0');
  }
  std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::vector<std::string_view> split_path(std::string_view path) {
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

void write_header(std::string& image, std::string_view game_id, uint8_t disc, uint8_t version,
                  std::string_view title) {
  if (image.size() < kBootSize) {
    image.resize(kBootSize, '\0');
  }
  for (size_t i = 0; i < 6; ++i) {
    image[i] = i < game_id.size() ? game_id[i] : '\0';
  }
  image[6] = static_cast<char>(disc);
  image[7] = static_cast<char>(version);
  put_bytes(image, 0x20, title.substr(0, 0x3F));
}

}  // namespace

void put_be16(std::string& bytes, size_t offset, uint16_t value) {
  if (bytes.size() < offset + 2) {
    bytes.resize(offset + 2, '\0');
  }
  bytes[offset] = static_cast<char>(value >> 8);
  bytes[offset + 1] = static_cast<char>(value);
}

void put_be32(std::string& bytes, size_t offset, uint32_t value) {
  if (bytes.size() < offset + 4) {
    bytes.resize(offset + 4, '\0');
  }
  for (int i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
  }
}

uint32_t get_be32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<uint8_t>(bytes.at(offset + i));
  }
  return value;
}

std::string pattern_bytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  uint32_t state = seed * 2654435761u + 12345u;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(state >> 16);
  }
  return bytes;
}

std::string make_executable(const std::vector<ExecutableSection>& text, const std::vector<ExecutableSection>& data) {
  if (text.size() > 7 || data.size() > 11) {
    throw std::invalid_argument("too many executable sections");
  }
  std::string exe(0x100, '\0');
  auto place = [&](const ExecutableSection& section, int slot) {
    size_t offset = align(exe.size(), 32);
    put_be32(exe, 0x00 + slot * 4, static_cast<uint32_t>(offset));
    put_be32(exe, 0x48 + slot * 4, section.address);
    put_be32(exe, 0x90 + slot * 4, static_cast<uint32_t>(section.bytes.size()));
    put_bytes(exe, offset, section.bytes);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    place(text[i], static_cast<int>(i));
  }
  for (size_t i = 0; i < data.size(); ++i) {
    place(data[i], static_cast<int>(7 + i));
  }
  put_be32(exe, 0xE0, text.empty() ? 0 : text[0].address);
  return exe;
}

VantorImage& VantorImage::game_id(std::string_view id) {
  m_gameId = std::string(id);
  return *this;
}
VantorImage& VantorImage::disc_number(uint8_t value) {
  m_discNumber = value;
  return *this;
}
VantorImage& VantorImage::version(uint8_t value) {
  m_version = value;
  return *this;
}
VantorImage& VantorImage::title(std::string_view text) {
  m_title = std::string(text);
  return *this;
}
VantorImage& VantorImage::executable(std::string bytes) {
  m_executable = std::move(bytes);
  return *this;
}
VantorImage& VantorImage::padding(size_t bytes) {
  m_padding = bytes;
  return *this;
}

size_t VantorImage::child_named(size_t parent, std::string_view name) const {
  for (size_t child : m_nodes[parent].children) {
    if (m_nodes[child].name == name) {
      return child;
    }
  }
  return 0;
}

size_t VantorImage::ensure_folder(std::string_view path) {
  size_t current = 0;
  for (std::string_view part : split_path(path)) {
    size_t child = child_named(current, part);
    if (child == 0) {
      m_nodes.push_back(Node{std::string(part), true, {}, {}});
      child = m_nodes.size() - 1;
      m_nodes[current].children.push_back(child);
    }
    current = child;
  }
  return current;
}

VantorImage& VantorImage::folder(std::string_view path) {
  ensure_folder(path);
  return *this;
}

VantorImage& VantorImage::file(std::string_view path, std::string bytes) {
  size_t slash = path.rfind('/');
  size_t parent = ensure_folder(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash));
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t existing = child_named(parent, name);
  if (existing != 0) {
    m_nodes[existing].bytes = std::move(bytes);
    return *this;
  }
  m_nodes.push_back(Node{std::string(name), false, std::move(bytes), {}});
  m_nodes[parent].children.push_back(m_nodes.size() - 1);
  return *this;
}

const std::string& VantorImage::file_bytes(std::string_view path) const {
  size_t current = 0;
  for (std::string_view part : split_path(path)) {
    current = child_named(current, part);
    if (current == 0) {
      throw std::out_of_range("no such file in the fixture image");
    }
  }
  return m_nodes[current].bytes;
}

std::string VantorImage::build(VantorLayout* layout) const {
  std::string image;
  write_header(image, m_gameId, m_discNumber, m_version, m_title);
  put_be32(image, 0x1C, 0xC2339F3D);
  image.resize(kApploaderOffset + 0x20, '\0');
  put_bytes(image, kApploaderOffset, "2000/01/01");

  uint32_t exe_offset = 0;
  size_t cursor = kExecutableOffset;
  if (!m_executable.empty()) {
    exe_offset = static_cast<uint32_t>(cursor);
    put_bytes(image, cursor, m_executable);
    cursor += m_executable.size();
  }

  // Depth-first order of the tree, with each directory's end index.
  struct Flat {
    size_t node;
    uint32_t parent;
    uint32_t end;
    std::string path;
  };
  std::vector<Flat> flat{{0, 0, 0, ""}};
  std::function<void(size_t, uint32_t, const std::string&)> walk = [&](size_t node, uint32_t self,
                                                                        const std::string& path) {
    for (size_t child : m_nodes[node].children) {
      uint32_t index = static_cast<uint32_t>(flat.size());
      std::string child_path = path + "/" + m_nodes[child].name;
      flat.push_back(Flat{child, self, 0, child_path});
      if (m_nodes[child].directory) {
        walk(child, index, child_path);
      }
      flat[index].end = static_cast<uint32_t>(flat.size());
    }
  };
  walk(0, 0, "");
  flat[0].end = static_cast<uint32_t>(flat.size());

  std::string strings;
  std::vector<uint32_t> name_offsets(flat.size(), 0);
  for (size_t i = 1; i < flat.size(); ++i) {
    name_offsets[i] = static_cast<uint32_t>(strings.size());
    strings += m_nodes[flat[i].node].name;
    strings.push_back('\0');
  }
  size_t fst_size = flat.size() * 12 + strings.size();
  size_t fst_offset = align(cursor, 32);
  size_t data_cursor = align(fst_offset + fst_size, 32);

  std::string fst(fst_size, '\0');
  if (layout != nullptr) {
    *layout = VantorLayout{};
  }
  for (size_t i = 0; i < flat.size(); ++i) {
    const Node& node = m_nodes[flat[i].node];
    size_t e = i * 12;
    fst[e] = node.directory ? 1 : 0;
    fst[e + 1] = static_cast<char>(name_offsets[i] >> 16);
    fst[e + 2] = static_cast<char>(name_offsets[i] >> 8);
    fst[e + 3] = static_cast<char>(name_offsets[i]);
    if (node.directory) {
      put_be32(fst, e + 4, flat[i].parent);
      put_be32(fst, e + 8, flat[i].end);
    } else {
      data_cursor = align(data_cursor, 32);
      put_be32(fst, e + 4, static_cast<uint32_t>(data_cursor));
      put_be32(fst, e + 8, static_cast<uint32_t>(node.bytes.size()));
      put_bytes(image, data_cursor, node.bytes);
      data_cursor += node.bytes.size();
    }
    if (layout != nullptr && i > 0) {
      layout->entries.push_back(VantorLayout::Placed{flat[i].path, static_cast<uint32_t>(i), get_be32(fst, e + 4),
                                                     get_be32(fst, e + 8), node.directory});
    }
  }
  std::copy(strings.begin(), strings.end(), fst.begin() + static_cast<std::ptrdiff_t>(flat.size() * 12));
  put_bytes(image, fst_offset, fst);
  image.resize(std::max(image.size(), data_cursor) + m_padding, '\0');

  put_be32(image, 0x420, exe_offset);
  put_be32(image, 0x424, static_cast<uint32_t>(fst_offset));
  put_be32(image, 0x428, static_cast<uint32_t>(fst_size));
  put_be32(image, 0x42C, static_cast<uint32_t>(fst_size));
  if (layout != nullptr) {
    layout->executable_offset = exe_offset;
    layout->fst_offset = static_cast<uint32_t>(fst_offset);
    layout->fst_size = static_cast<uint32_t>(fst_size);
    layout->entry_count = static_cast<uint32_t>(flat.size());
  }
  return image;
}

ExecutableSection tiny_text_section() { return {0x80003100, pattern_bytes(0x120, 11)}; }
ExecutableSection tiny_data_section() { return {0x80400000, pattern_bytes(0x80, 12)}; }

VantorImage tiny_vantor_image() {
  VantorImage image;
  image.game_id("KQ4E77")
      .title("Ashveil test disc")
      .executable(make_executable({tiny_text_section()}, {tiny_data_section()}))
      .file("/opening.bnr", pattern_bytes(0x60, 1))
      .folder("/res")
      .file("/res/object.arc", pattern_bytes(0x1234, 2))
      .folder("/sound")
      .file("/sound/stream.ast", pattern_bytes(0x400, 3));
  return image;
}

std::string plimm_image(std::string_view game_id, uint8_t disc_number, uint8_t version, size_t logical_size) {
  constexpr size_t kTable = 0x40000;
  constexpr size_t kPartition = 0x50000;
  constexpr size_t kDataOffset = 0x20000;
  size_t size = std::max(logical_size, kPartition + kDataOffset);
  std::string image = pattern_bytes(size, 7);
  std::fill(image.begin(), image.begin() + 0x440, '\0');
  write_header(image, game_id, disc_number, version, "Ashveil Plimm test disc");
  put_be32(image, 0x18, 0x5D1C9EA3);
  std::fill(image.begin() + kTable, image.begin() + kTable + 0x40, '\0');
  put_be32(image, kTable, 1);
  put_be32(image, kTable + 4, static_cast<uint32_t>((kTable + 0x20) >> 2));
  put_be32(image, kTable + 0x20, static_cast<uint32_t>(kPartition >> 2));
  put_be32(image, kTable + 0x24, 0);
  put_be32(image, kPartition + 0x2B8, static_cast<uint32_t>(kDataOffset >> 2));
  put_be32(image, kPartition + 0x2BC, static_cast<uint32_t>((size - kPartition - kDataOffset) >> 2));
  return image;
}

std::string raw_header_image(std::string_view game_id, size_t size) {
  std::string image = pattern_bytes(std::max<size_t>(size, kBootSize), 9);
  std::fill(image.begin(), image.begin() + kBootSize, '\0');
  write_header(image, game_id, 0, 0, "not a disc");
  return image;
}

}  // namespace testing_support
