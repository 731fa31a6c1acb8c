#pragma once
// Fixture writer for the Sollix edition's packed .sxa archive (big-endian footer, tables and 64 KiB blocks).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Compresses one block for storage, or gives nothing to store it as it is.
using SxaBlockCompressor = std::function<std::optional<std::string>(std::string_view block)>;

class SxaImage {
 public:
  // Paths from the archive root, e.g. "0005000010101a00_v16/content/res/Object/Always.arc".
  SxaImage& file(std::string_view path, std::string bytes);
  SxaImage& folder(std::string_view path);
  SxaImage& compressor(SxaBlockCompressor compress);
  std::string build() const;

 private:
  struct Node {
    std::string name;
    bool directory = true;
    std::string bytes;
    std::vector<size_t> children;
  };
  size_t ensure_folder(std::string_view path);

  std::vector<Node> m_nodes{Node{}};
  SxaBlockCompressor m_compress;
};

// The three files whose presence marks HD game data below a content folder.
void add_hd_markers(SxaImage& image, std::string_view contentFolder);

}  // namespace testing_support
