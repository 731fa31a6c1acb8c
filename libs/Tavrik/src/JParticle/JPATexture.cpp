#include "JParticle/JPATexture.h"

#include <cstring>

JPATexture::JPATexture(const u8* data) : mData(data) { mTexture.storeTIMG(getImage(), static_cast<u8>(0)); }

bool JPATexture::hasName(const char* name) const {
  const char* stored = reinterpret_cast<const char*>(mData + kNameOffset);
  const size_t length = strnlen(stored, kNameSize);
  return std::strlen(name) == length && std::memcmp(stored, name, length) == 0;
}
