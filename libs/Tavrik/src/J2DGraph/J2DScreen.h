#pragma once
// The root pane of a 2D layout: loads a layout file ("SCRN", "blo1"/"blo2") into a pane tree, keeps its
// texture and font reference lists, draws the tree through a graphics context and forwards animations.
#include "J2DGraph/J2DPane.h"
#include "JUtility/TColor.h"
#include "narwick/types.h"

class J2DGrafContext;
class J2DMaterial;
class JKRArchive;
class JUTNameTab;
class JSUInputStream;
class JSURandomInputStream;

// A copy of the list part of a "TEX1" or "FNT1" block: a count, entry offsets from the list start, and
// entries {kind, length, name}; every lookup stays inside the copy.
class J2DResReference {
 public:
  J2DResReference(const u8* bytes, u32 size);
  ~J2DResReference();
  J2DResReference(const J2DResReference&) = delete;
  J2DResReference& operator=(const J2DResReference&) = delete;

  u16 getCount() const;
  // The entry record, or null for an index past the count or an entry outside the list.
  const u8* getResReference(u16 index) const;
  // The entry's name in one buffer shared by all calls; "" for a missing entry or an unnamed kind; for a
  // path (kind 4) the part after the last separator.
  const char* getName(u16 index) const;

 private:
  u8* mData;
  u32 mSize;
};

// A registry of named data installed by the embedding program.
class J2DDataManage {
 public:
  struct TEvtData {
    void* mData;
    const char* mName;
    TEvtData* mNext;
  };

  J2DDataManage() : mList(nullptr) {}
  ~J2DDataManage();
  J2DDataManage(const J2DDataManage&) = delete;
  J2DDataManage& operator=(const J2DDataManage&) = delete;

  void add(void* data, const char* name);
  void* get(const char* name) const;
  // Reads a reference record and looks its name up; a zero length gives null.
  void* get(JSUInputStream* stream) const;

  TEvtData* mList;
};

struct J2DScrnBlockHeader {
  u32 mTag;
  u32 mSize;
};

class J2DScreen : public J2DPane {
 public:
  // Deeper child levels than this are refused.
  static constexpr int kMaxNesting = 64;

  J2DScreen();
  ~J2DScreen() override;

  using J2DPane::draw;
  using J2DPane::drawSelf;
  using J2DPane::setAnimation;

  u16 getTypeID() const override { return 8; }
  void calcMtx() override { makeMatrix(mTranslateX, mTranslateY); }
  void drawSelf(f32 x, f32 y, Mtx* viewMtx) override;
  J2DPane* search(u64 tag) override { return tag == 0 ? nullptr : J2DPane::search(tag); }
  J2DPane* searchUserInfo(u64 info) override { return info == 0 ? nullptr : J2DPane::searchUserInfo(info); }
  void setAnimation(J2DAnmVtxColor* anm) override { setVtxColorAnimation(anm); }
  void setAnimation(J2DAnmColor* anm) override;
  void setAnimation(J2DAnmTextureSRTKey* anm) override;
  void setAnimation(J2DAnmTexPattern* anm) override;
  void setAnimation(J2DAnmTevRegKey* anm) override;
  void setAnimation(J2DAnmVisibilityFull* anm) override { setVisibileAnimation(anm); }
  void setAnimationVF(J2DAnmVisibilityFull*) override {}
  void setAnimationVC(J2DAnmVtxColor*) override {}

  virtual J2DPane* createPane(const J2DScrnBlockHeader& header, JSURandomInputStream* stream, J2DPane* parent,
                              u32 flags, JKRArchive* archive);
  virtual J2DPane* createPane(const J2DScrnBlockHeader& header, JSURandomInputStream* stream, J2DPane* parent,
                              u32 flags) {
    return createPane(header, stream, parent, flags, nullptr);
  }

  bool setPriority(const char* name, u32 flags, JKRArchive* archive);
  bool setPriority(JSURandomInputStream* stream, u32 flags, JKRArchive* archive);
  void draw(f32 x, f32 y, const J2DGrafContext* ctx);
  void animation();
  void clean();
  void setScissor(bool scissor) { mScissor = scissor ? 1 : 0; }

  // Material `index`, or null past the count.
  J2DMaterial* getMaterial(u16 index) const;
  static void* getNameResource(const char* name);
  static bool checkSignature(JSURandomInputStream* stream);

  u8 mScissor;
  u16 mMaterialCount;
  J2DMaterial* mMaterials;
  J2DResReference* mTextureRefs;
  J2DResReference* mFontRefs;
  JUTNameTab* mMaterialNames;
  u8* mMaterialNameData;
  JUtility::TColor mColor;

  static J2DDataManage* mDataManage;

 protected:
  bool private_set(JSURandomInputStream* stream, u32 flags, JKRArchive* archive);
  bool getScreenInformation(JSURandomInputStream* stream);
  // 0 at the end of a child level, 1 at the end of the file, 2 on failure.
  s32 makeHierarchyPanes(J2DPane* parent, JSURandomInputStream* stream, u32 flags, JKRArchive* archive);
  J2DResReference* getResReference(JSURandomInputStream* stream, u32 flags);
  // Copies the material name table at `offset` of a material block; false when it is malformed.
  bool copyMaterialNames(const u8* block, u32 size, u32 offset);
  bool createMaterial(JSURandomInputStream* stream, u32 flags, JKRArchive* archive);

 private:
  s32 makeHierarchyPanes(J2DPane* parent, JSURandomInputStream* stream, u32 flags, JKRArchive* archive, int depth);
};
