#include "card/file_io.hpp"

#include <system_error>
#include <utility>

#include "dadaza/io.hpp"

namespace dadaza::card {

FileIO::FileIO(std::filesystem::path path, bool create) : m_path(std::move(path)) {
  if (!m_path.empty()) {
    m_valid = io::open_file(m_path, create ? "w+b" : "r+b") != nullptr;
  }
}

bool FileIO::fileRead(void* buffer, u64 size, s32 offset) const {
  if (offset < 0 || !*this) {
    return false;
  }
  io::StreamPtr stream = io::open_file(m_path, "rb");
  return stream && io::read_at(stream.get(), static_cast<u64>(offset), buffer, size);
}

bool FileIO::fileWrite(const void* data, u64 size, s32 offset) const {
  if (offset < 0 || !*this) {
    return false;
  }
  io::AtomicFileWriter writer = io::open_atomic_file(m_path, io::AtomicFileMode::CopyExisting);
  return writer.is_open() && io::write_at(writer.stream(), static_cast<u64>(offset), data, size) && writer.commit();
}

u64 FileIO::fileSize() const {
  std::error_code ec;
  auto size = std::filesystem::file_size(m_path, ec);
  return ec ? 0 : static_cast<u64>(size);
}

bool FileIO::deleteFile() {
  std::error_code ec;
  if (!std::filesystem::remove(m_path, ec) || ec) {
    return false;
  }
  m_path.clear();
  m_valid = false;
  return true;
}

}  // namespace dadaza::card
