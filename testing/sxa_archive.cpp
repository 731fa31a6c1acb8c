#include "testing/sxa_archive.hpp"

#include <algorithm>
#include <cstdint>

#include "testing/disc_image.hpp"

namespace testing_support {
namespace {

constexpr size_t kBlock = 65536;

void put_be64(std::string& bytes, size_t offset, uint64_t value) {
  put_be32(bytes, offset, static_cast<uint32_t>(value >> 32));
  put_be32(bytes, offset + 4, static_cast<uint32_t>(value));
}

std::vector<std::string_view> split(std::string_view path) {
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

}  // namespace

size_t SxaImage::ensure_folder(std::string_view path) {
  size_t current = 0;
  for (std::string_view part : split(path)) {
    size_t found = 0;
    for (size_t child : m_nodes[current].children) {
      if (m_nodes[child].directory && m_nodes[child].name == part) {
        found = child;
      }
    }
    if (found == 0) {
      m_nodes.push_back(Node{std::string(part), true, {}, {}});
      found = m_nodes.size() - 1;
      m_nodes[current].children.push_back(found);
    }
    current = found;
  }
  return current;
}

SxaImage& SxaImage::folder(std::string_view path) {
  ensure_folder(path);
  return *this;
}

SxaImage& SxaImage::file(std::string_view path, std::string bytes) {
  size_t slash = path.rfind('/');
  size_t parent = ensure_folder(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash));
  m_nodes.push_back(Node{std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)), false,
                         std::move(bytes), {}});
  m_nodes[parent].children.push_back(m_nodes.size() - 1);
  return *this;
}

SxaImage& SxaImage::compressor(SxaBlockCompressor compress) {
  m_compress = std::move(compress);
  return *this;
}

std::string SxaImage::build() const {
  // Breadth-first, so each folder's children are consecutive nodes.
  std::vector<size_t> order{0};
  std::vector<size_t> firstChild(m_nodes.size(), 0);
  for (size_t i = 0; i < order.size(); ++i) {
    const Node& node = m_nodes[order[i]];
    firstChild[order[i]] = order.size();
    for (size_t child : node.children) {
      order.push_back(child);
    }
  }
  std::string names;
  std::string stream;
  std::string tree(order.size() * 16, '\0');
  for (size_t i = 0; i < order.size(); ++i) {
    const Node& node = m_nodes[order[i]];
    uint32_t nameOffset = static_cast<uint32_t>(names.size());
    if (node.name.size() < 0x80) {
      names.push_back(static_cast<char>(node.name.size()));
    } else {
      names.push_back(static_cast<char>(0x80 | (node.name.size() >> 8)));
      names.push_back(static_cast<char>(node.name.size() & 0xFF));
    }
    names += node.name;
    size_t e = i * 16;
    if (node.directory) {
      put_be32(tree, e, nameOffset);
      put_be32(tree, e + 4, static_cast<uint32_t>(firstChild[order[i]]));
      put_be32(tree, e + 8, static_cast<uint32_t>(node.children.size()));
    } else {
      uint64_t offset = stream.size();
      uint64_t size = node.bytes.size();
      stream += node.bytes;
      put_be32(tree, e, 0x80000000u | nameOffset);
      put_be32(tree, e + 4, static_cast<uint32_t>(offset));
      put_be32(tree, e + 8, static_cast<uint32_t>(size));
      put_be32(tree, e + 12, static_cast<uint32_t>(((size >> 32) << 16) | (offset >> 32)));
    }
  }

  std::string data;
  std::string records;
  size_t blocks = (stream.size() + kBlock - 1) / kBlock;
  size_t groups = std::max<size_t>(1, (blocks + 15) / 16);
  records.assign(groups * 40, '\0');
  for (size_t b = 0; b < blocks; ++b) {
    if (b % 16 == 0) {
      put_be64(records, (b / 16) * 40, data.size());
    }
    std::string_view block = std::string_view(stream).substr(b * kBlock, kBlock);
    std::optional<std::string> packed = m_compress ? m_compress(block) : std::nullopt;
    uint16_t stored = 0xFFFF;
    if (packed && !packed->empty() && packed->size() <= 0xFFFF) {
      stored = static_cast<uint16_t>(packed->size() - 1);
      data += *packed;
    } else {
      data += block;
    }
    put_be16(records, (b / 16) * 40 + 8 + (b % 16) * 2, stored);
  }

  std::string out = data;
  uint64_t sections[6][2] = {{0, data.size()}, {0, records.size()}, {0, names.size()}, {0, tree.size()}, {0, 0}, {0, 0}};
  sections[1][0] = out.size();
  out += records;
  sections[2][0] = out.size();
  out += names;
  sections[3][0] = out.size();
  out += tree;
  size_t footer = out.size();
  out.resize(footer + 144, '\0');
  for (int i = 0; i < 6; ++i) {
    put_be64(out, footer + i * 16, sections[i][0]);
    put_be64(out, footer + i * 16 + 8, sections[i][1]);
  }
  put_be64(out, footer + 128, out.size());
  put_be32(out, footer + 136, 0x61BF3A01);
  put_be32(out, footer + 140, 0x169F52D6);
  return out;
}

void add_hd_markers(SxaImage& image, std::string_view contentFolder) {
  std::string base(contentFolder);
  image.file(base + "/Audiores/Q4Sound.baa", "sound")
      .file(base + "/res/Object/Always.arc", "always")
      .file(base + "/res/LayoutPlimm/main.arc", "layout");
}

}  // namespace testing_support
