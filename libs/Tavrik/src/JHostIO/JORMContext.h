#pragma once
// A message to the host tool under construction: a 64 KiB body of big-endian fields and texts (a u16
// length, then the characters), from its type word on.
#include "narwick/types.h"

class JOREventListener;
class JORFile;
class JORReflexible;

class JORMContext {
 public:
  static constexpr u32 kBufferSize = 0x10000;

  JORMContext();
  ~JORMContext();
  JORMContext(const JORMContext&) = delete;
  JORMContext& operator=(const JORMContext&) = delete;

  // Starts a new message of the given type.
  void begin(u32 type);
  const u8* data() const { return mBuffer; }
  // Bytes written, the type word included.
  u32 size() const { return mPosition; }
  // False once a field did not fit.
  bool isGood() const { return mGood; }

  void putU8(u8 value);
  void putU16(u16 value);
  void putU32(u32 value);
  void putS32(s32 value) { putU32(static_cast<u32>(value)); }
  void putBytes(const void* data, u32 length);
  // A null text is an empty one.
  void putText(const char* text);
  // An object's identity: its address in eight bytes.
  void putIdentity(const void* object);

  // Panel records.
  void genNodeSub(const char* name, const JORReflexible* node, u32 flags, u32 value);
  void endNode();
  void invalidNode(const JORReflexible* node, u32 value);
  void genControl(u32 kind, u32 flags, const char* label, u32 style, u32 id, const JOREventListener* listener,
                  u32 initial);
  void genSliderSub(u32 flags, const char* label, u32 id, u32 style, s32 initial, s32 min, s32 max,
                    const JOREventListener* listener, u16 x, u16 y, u16 width, u16 height);
  void genCheckBoxSub(u32 flags, const char* label, u32 id, u32 style, u16 value, u16 mask,
                      const JOREventListener* listener, u16 x, u16 y, u16 width, u16 height);
  void startSelectorSub(u32 kind, u32 flags, const char* label, u32 id, u32 style, s32 initial,
                        const JOREventListener* listener, u16 x, u16 y, u16 width, u16 height);
  void genSelectorItemSub(const char* name, s32 value, u32 extra, u16 x, u16 y, u16 width, u16 height);
  void endSelectorSub();
  void genButton(const char* text, u32 id, u32 style, const JOREventListener* listener, u16 x, u16 y, u16 width,
                 u16 height);
  void genLabel(const char* text, u32 id, u32 style, const JOREventListener* listener, u16 x, u16 y, u16 width,
                u16 height);
  void genGroupBox(const char* text, u32 id, u32 style, const JOREventListener* listener, u16 x, u16 y, u16 width,
                   u16 height);
  void genEditBoxID(const char* label, u32 id, const char* text, u16 length, u32 style,
                    const JOREventListener* listener, u16 x, u16 y, u16 width, u16 height);
  void updateControl(u32 flags, u32 id, u32 value);
  void updateControl(u32 flags, u32 id, const char* text);
  void updateSliderSub(u32 flags, u32 id, s32 value, s32 min, s32 max, u32 extra);
  void updateCheckBoxSub(u32 flags, u32 id, u16 value, u16 mask, u32 extra);
  void updateSelectorSub(u32 flags, u32 id, s32 value, u32 extra);
  void updateEditBoxID(u32 flags, u32 id, const char* text, u32 extra, u16 length);
  void editComboBoxItem(u32 command, u32 id, const char* name, s32 value, u32 extra);

  // Requests (the type word written by the caller).
  void openMessageBox(const void* cell, u32 style, const char* text, const char* caption);
  void sendHostInfoRequest(u32 kind, const void* request);
  void sendShellExecuteRequest(const void* cell, const char* a, const char* b, const char* c, const char* d,
                               s32 value);
  void openFile(JORFile* file, u32 flags, const char* path, const char* mask, u16 maskSize, const char* extra1,
                const char* extra2, const char* extra3);
  void closeFile(JORFile* file);
  void readBegin(JORFile* file, s32 length);
  void readData(JORFile* file);
  void writeBegin(JORFile* file, s32 totalLength, u32 openFlags);
  void writeData(JORFile* file, const void* data, u16 length, u32 offset);
  void writeDone(JORFile* file, s32 totalLength);

  // Control kinds.
  static constexpr u32 kSliderF = 0x524E4766;
  static constexpr u32 kSliderI = 0x524E4769;
  static constexpr u32 kCheckBox = 0x43484258;
  static constexpr u32 kButton = 0x4255544E;
  static constexpr u32 kLabel = 0x4C41424C;
  static constexpr u32 kGroupBox = 0x47524258;
  static constexpr u32 kEditBox = 0x45444258;
  static constexpr u32 kListenerFlag = 0x40000000;

 private:
  void genPlain(u32 kind, const char* text, u32 id, u32 style, const JOREventListener* listener, u16 x, u16 y,
                u16 width, u16 height);
  void putRect(u16 x, u16 y, u16 width, u16 height);

  u8* mBuffer;
  u32 mPosition = 0;
  bool mGood = true;
};
