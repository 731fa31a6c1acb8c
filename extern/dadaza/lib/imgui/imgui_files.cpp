// ImGui's file functions over SDL streams.
#include <SDL_rwops.h>

#include <cstdint>

#include "imgui/imgui.hpp"

namespace dadaza::imgui {

ImFileHandle ImFileOpen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) {
    return nullptr;
  }
  return SDL_RWFromFile(path, mode);
}

bool ImFileClose(ImFileHandle file) { return file == nullptr || SDL_RWclose(file) == 0; }

uint64_t ImFileGetSize(ImFileHandle file) {
  if (file == nullptr) {
    return static_cast<uint64_t>(-1);
  }
  Sint64 size = SDL_RWsize(file);
  return size < 0 ? static_cast<uint64_t>(-1) : static_cast<uint64_t>(size);
}

uint64_t ImFileRead(void* data, uint64_t size, uint64_t count, ImFileHandle file) {
  uint64_t total = size * count;
  if (total == 0 || data == nullptr || file == nullptr) {
    return 0;
  }
  auto* out = static_cast<uint8_t*>(data);
  uint64_t done = 0;
  while (done < total) {
    size_t got = SDL_RWread(file, out + done, 1, static_cast<size_t>(total - done));
    if (got == 0) {
      return done / size;
    }
    done += got;
  }
  return count;
}

uint64_t ImFileWrite(const void* data, uint64_t size, uint64_t count, ImFileHandle file) {
  uint64_t total = size * count;
  if (total == 0 || data == nullptr || file == nullptr) {
    return 0;
  }
  const auto* in = static_cast<const uint8_t*>(data);
  uint64_t done = 0;
  while (done < total) {
    size_t put = SDL_RWwrite(file, in + done, 1, static_cast<size_t>(total - done));
    if (put == 0) {
      return done / size;
    }
    done += put;
  }
  return count;
}

}  // namespace dadaza::imgui
