#pragma once
// Message files ("MESG" "bmg1") kept as resources in a container that knows the set's text encoding;
// messages are found by code (group and entry index) or by message id. The files stay big-endian and are
// read in place: the owner keeps each file image alive while its resource exists.
#include "JGadget/binary.h"
#include "JGadget/linklist.h"
#include "narwick/types.h"

namespace JMessage {

class TResource;

// A character reader (see locale.h): reads at *cursor, never at or past end (null: no bound).
typedef u32 (*TParseCharacter)(const char** cursor, const char* end);

class TResource {
 public:
  struct TLink : JGadget::TVoruListNode {
    TResource* mOwner = nullptr;
  };

  TResource() { mLink.mOwner = this; }
  virtual ~TResource();
  TResource(const TResource&) = delete;
  TResource& operator=(const TResource&) = delete;

  bool hasGroupID() const { return mINF1 != nullptr; }
  // The "INF1" block's group, or 0xFFFF before the block was read.
  u16 getGroupID() const;
  u16 getMessageEntryNumber() const;
  u16 getMessageEntrySize() const;

  // The entry of an index below the entry count, else none.
  const void* getMessageEntry_messageIndex(u32 index) const;
  // The text an entry of this resource points at, or none when its offset lies outside the text data.
  const char* getMessageText_messageEntry(const void* entry) const;
  const char* getMessageText_messageIndex(u32 index) const;

  // Whether at lies in this resource's text data (its end included); the end of that data.
  bool isTextData(const char* at) const;
  const char* getTextDataEnd() const { return mDAT1 == nullptr ? nullptr : mDAT1 + mDAT1Size; }

  // The entry index of a message id, or 0xFFFF. valid (when given) says whether id and sub id fit the
  // id format; the lookup runs either way.
  u16 toMessageIndex_messageID(u32 id, u32 subId, bool* valid) const;

  const void* getHeader() const { return mHeader; }
  const void* getBlock_INF1() const { return mINF1; }
  const char* getTextData() const { return mDAT1; }
  const void* getStringData() const { return mSTR1; }
  u32 getStringDataSize() const { return mSTR1Size; }
  const void* getBlock_MID1() const { return mMID1; }

  TLink mLink;
  const u8* mHeader = nullptr;
  const u8* mINF1 = nullptr;
  const char* mDAT1 = nullptr;  // the text data: the "DAT1" block + 8
  const u8* mSTR1 = nullptr;    // the "STR1" block + 8
  const u8* mMID1 = nullptr;
  // Sizes the parse checked against the file: the blocks', and the data's behind DAT1 and STR1.
  u32 mINF1Size = 0;
  u32 mDAT1Size = 0;
  u32 mSTR1Size = 0;
  u32 mMID1Size = 0;
};

class TResourceContainer {
 public:
  // The resources with their factory. A derived factory that frees resources its own way calls
  // Destroy_all in its destructor; this one deletes what is left.
  class TCResource {
   public:
    TCResource() {}
    virtual ~TCResource();
    TCResource(const TCResource&) = delete;
    TCResource& operator=(const TCResource&) = delete;

    virtual TResource* Do_create();
    virtual void Do_destroy(TResource* resource);

    // A new resource appended to the list, or none.
    TResource* Create();
    // Unlinks and destroys it.
    void Destroy(TResource* resource);
    void Destroy_all();

    // The first resource in list order of that group (low 16 bits), or none.
    TResource* Get_groupID(u32 group);

    u32 size() const { return mList.size(); }
    bool empty() const { return mList.empty(); }
    // The resource after one in list order (none: the first), or none at the end.
    TResource* next(const TResource* resource);

    JGadget::TNodeVoruList mList;
  };

  // resources: a factory of the owner's, or none for the container's own.
  explicit TResourceContainer(TCResource* resources = nullptr);
  ~TResourceContainer();
  TResourceContainer(const TResourceContainer&) = delete;
  TResourceContainer& operator=(const TResourceContainer&) = delete;

  // 0 clears the encoding and the reader.
  void setEncoding(u8 encoding);
  bool isEncodingSettable(u8 encoding) const { return mEncoding == 0 || mEncoding == encoding; }
  u8 getEncoding() const { return mEncoding; }
  TParseCharacter getParseCharacter() const { return mParseCharacter; }

  TResource* Get_groupID(u32 group) { return mResources->Get_groupID(group); }
  TCResource& getResourceContainer() { return *mResources; }
  const TCResource& getResourceContainer() const { return *mResources; }

  // The end of the text data holding `text`, or none when it lies in no resource's text data.
  const char* getTextDataEnd(const char* text) const;

  // Readers by encoding: none, one byte, two bytes, Shift JIS, UTF-8.
  static const TParseCharacter sapfnParseCharacter_[5];

  u8 mEncoding = 0;
  TParseCharacter mParseCharacter = nullptr;
  TCResource* mResources;

 private:
  void setEncoding_(u8 encoding);

  TCResource mOwnResources;
};

// Parses one message file into a container. Flags: 0x01 and 0x02 of the block parser; 0x10 makes no
// resource; 0x20 a resource that cannot be made is no failure; 0x40 skips unknown blocks; 0x80 the file
// replaces the container's older resources of its group when its text data is reached.
class TParse : public JGadget::binary::TParse_header_block {
 public:
  explicit TParse(TResourceContainer* container) : mContainer(container) {}
  ~TParse() override;

  bool parseHeader_next(const void** data, u32* blockCount, u32 flags) override;
  bool parseBlock_next(const void** data, u32* blockSize, u32 flags) override;

  TResource* getResource() const { return mResource; }

  TResourceContainer* mContainer;
  TResource* mResource = nullptr;
};

}  // namespace JMessage
