#pragma once
// Owning wrapper of a stdio stream for whole-file reads and writes; every failure is an exception.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vesk::io {

class FileStream {
 public:
  FileStream() = default;
  // Takes ownership; a null stream is a programming error and panics.
  explicit FileStream(FILE* file);
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&& other) noexcept;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream();

  static FileStream OpenRead(const char* path);
  static FileStream OpenRead(const std::filesystem::path& path);
  static FileStream Create(const char* path);
  static FileStream Create(const std::filesystem::path& path);

  static std::vector<uint8_t> ReadAllBytes(const char* path);
  static std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path);
  // Writes in place and makes the bytes durable; atomic replacement is the caller's rename.
  static void WriteAllText(const char* path, std::string_view text);
  static void WriteAllText(const std::filesystem::path& path, std::string_view text);

  // Reads from the current position to the end.
  std::vector<uint8_t> ReadFull();
  void Write(const void* data, size_t length);
  void Flush();
  // Flushes and asks the system to put the bytes on the disk.
  void Sync();
  // Hands the stream to the caller, who then owns it.
  FILE* ToInner();

  bool valid() const { return m_file != nullptr; }

 private:
  FILE* handle() const;
  [[noreturn]] static void ThrowForError();

  FILE* m_file = nullptr;
};

}  // namespace vesk::io
