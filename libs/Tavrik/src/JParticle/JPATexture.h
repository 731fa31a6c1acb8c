#pragma once
// A texture of the particle container: its block and a texture over the image header at block offset 32.
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/types.h"

class JPATexture {
 public:
  static constexpr u32 kNameOffset = 12;
  static constexpr u32 kNameSize = 20;
  static constexpr u32 kImageOffset = 32;

  explicit JPATexture(const u8* data);

  const u8* getData() const { return mData; }
  // The name may fill all of its 20 bytes without a terminator.
  bool hasName(const char* name) const;
  const ResTIMG* getImage() const { return reinterpret_cast<const ResTIMG*>(mData + kImageOffset); }
  JUTTexture* getJUTTexture() { return &mTexture; }
  const JUTTexture* getJUTTexture() const { return &mTexture; }

 private:
  const u8* mData;
  JUTTexture mTexture;
};
