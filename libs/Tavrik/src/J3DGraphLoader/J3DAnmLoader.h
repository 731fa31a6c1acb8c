#pragma once
// Animation files ("J3D1", big-endian): the file type names the animation kind and whether its values
// are keyed or full. The objects made keep pointers into the image, which must outlive them unmoved.
// Every file is checked inside its size before anything is made or converted.
#include "narwick/types.h"

class J3DAnmBase;
class J3DAnmTransformKey;
class J3DAnmTransformFull;
class J3DAnmColorKey;
class J3DAnmColorFull;
class J3DAnmTextureSRTKey;
class J3DAnmTexPattern;
class J3DAnmTevRegKey;
class J3DAnmVisibilityFull;
class J3DAnmVtxColorKey;
class J3DAnmVtxColorFull;
class J3DAnmClusterKey;
class J3DAnmClusterFull;

class J3DAnmLoaderDataBase {
 public:
  // A new animation of the file's kind, or null. Bit 0 of `flags`: "bca1" interpolates between frames.
  // The size-less form is bounded by the size the header claims (offset 8).
  static J3DAnmBase* load(const void* image, u32 flags = 0);
  static J3DAnmBase* load(const void* image, u32 size, u32 flags);
  // Reads the file's blocks into `anm`; blocks of another class than `anm`'s are skipped.
  static void setResource(J3DAnmBase* anm, const void* image);
  static void setResource(J3DAnmBase* anm, const void* image, u32 size);
  // Whether a keyed joint-transform image has had its values converted to native order.
  static bool isConverted(const void* image);
};

class J3DAnmLoader {
 public:
  virtual ~J3DAnmLoader() = default;
  // `image` has been checked against its size.
  virtual J3DAnmBase* load(const void* image) = 0;
  virtual void setResource(J3DAnmBase* anm, const void* image) = 0;
};

class J3DAnmKeyLoader_v15 : public J3DAnmLoader {
 public:
  J3DAnmBase* load(const void* image) override;
  void setResource(J3DAnmBase* anm, const void* image) override;

  void readAnmTransform(const void* block);
  void setAnmTransform(J3DAnmTransformKey* anm, const void* block);
  void readAnmColor(const void* block);
  void setAnmColor(J3DAnmColorKey* anm, const void* block);
  void readAnmCluster(const void* block);
  void setAnmCluster(J3DAnmClusterKey* anm, const void* block);
  void readAnmTextureSRT(const void* block);
  void setAnmTextureSRT(J3DAnmTextureSRTKey* anm, const void* block);
  void readAnmTevReg(const void* block);
  void setAnmTevReg(J3DAnmTevRegKey* anm, const void* block);
  void readAnmVtxColor(const void* block);
  void setAnmVtxColor(J3DAnmVtxColorKey* anm, const void* block);

  J3DAnmBase* mAnm = nullptr;
  // The image's header, for the converted mark of keyed joint transforms.
  u8* mHeader = nullptr;
};

class J3DAnmFullLoader_v15 : public J3DAnmLoader {
 public:
  J3DAnmBase* load(const void* image) override;
  void setResource(J3DAnmBase* anm, const void* image) override;

  void readAnmTransform(const void* block);
  void setAnmTransform(J3DAnmTransformFull* anm, const void* block);
  void readAnmColor(const void* block);
  void setAnmColor(J3DAnmColorFull* anm, const void* block);
  void readAnmTexPattern(const void* block);
  void setAnmTexPattern(J3DAnmTexPattern* anm, const void* block);
  void readAnmCluster(const void* block);
  void setAnmCluster(J3DAnmClusterFull* anm, const void* block);
  void readAnmVisibility(const void* block);
  void setAnmVisibility(J3DAnmVisibilityFull* anm, const void* block);
  void readAnmVtxColor(const void* block);
  void setAnmVtxColor(J3DAnmVtxColorFull* anm, const void* block);

  J3DAnmBase* mAnm = nullptr;
};
