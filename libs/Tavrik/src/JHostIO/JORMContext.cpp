#include "JHostIO/JORMContext.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "JHostIO/JORFile.h"
#include "JKernel/JKRHeap.h"

JORMContext::JORMContext() { mBuffer = static_cast<u8*>(operator new(kBufferSize, JKR_HEAP_TOKEN, 4)); }

JORMContext::~JORMContext() { operator delete(mBuffer, JKR_HEAP_TOKEN); }

void JORMContext::begin(u32 type) {
  mPosition = 0;
  mGood = true;
  putU32(type);
}

void JORMContext::putBytes(const void* data, u32 length) {
  if (length > kBufferSize - mPosition) {
    mGood = false;
    return;
  }
  if (length != 0) {
    std::memcpy(mBuffer + mPosition, data, length);
  }
  mPosition += length;
}

void JORMContext::putU8(u8 value) { putBytes(&value, 1); }

void JORMContext::putU16(u16 value) {
  const u8 bytes[2] = {static_cast<u8>(value >> 8), static_cast<u8>(value)};
  putBytes(bytes, 2);
}

void JORMContext::putU32(u32 value) {
  const u8 bytes[4] = {static_cast<u8>(value >> 24), static_cast<u8>(value >> 16), static_cast<u8>(value >> 8),
                       static_cast<u8>(value)};
  putBytes(bytes, 4);
}

void JORMContext::putText(const char* text) {
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  const u16 stored = static_cast<u16>(length < 0xFFFF ? length : 0xFFFF);
  putU16(stored);
  putBytes(text, stored);
}

void JORMContext::putIdentity(const void* object) {
  const u64 identity = reinterpret_cast<uintptr_t>(object);
  putU32(static_cast<u32>(identity >> 32));
  putU32(static_cast<u32>(identity));
}

void JORMContext::putRect(u16 x, u16 y, u16 width, u16 height) {
  putU16(x);
  putU16(y);
  putU16(width);
  putU16(height);
}

void JORMContext::genNodeSub(const char* name, const JORReflexible* node, u32 flags, u32 value) {
  putText(name);
  putIdentity(node);
  putU32(flags);
  if ((flags & 4) != 0) {
    putU32(value);
  }
}

void JORMContext::endNode() { putU32(1); }

void JORMContext::invalidNode(const JORReflexible* node, u32 value) {
  putU32(7);
  putIdentity(node);
  putU32(value);
}

void JORMContext::genControl(u32 kind, u32 flags, const char* label, u32 style, u32 id,
                             const JOREventListener* listener, u32 initial) {
  putU32(kind);
  putU32(flags);
  putText(label);
  putU32(style);
  putU32(id);
  if ((flags & kListenerFlag) != 0) {
    putIdentity(listener);
  }
  if ((flags & 0xFF) != 0 || ((flags & 0x20000000) != 0 && kind != kEditBox)) {
    putU32(initial);
  }
}

void JORMContext::genSliderSub(u32 flags, const char* label, u32 id, u32 style, s32 initial, s32 min, s32 max,
                               const JOREventListener* listener, u16 x, u16 y, u16 width, u16 height) {
  putU32(2);
  const u32 kind = (flags & 0x200) != 0 ? kSliderF : kSliderI;
  genControl(kind, listener != nullptr ? flags | kListenerFlag : flags, label, style, id, listener,
             static_cast<u32>(initial));
  putS32(min);
  putS32(max);
  putRect(x, y, width, height);
}

void JORMContext::genCheckBoxSub(u32 flags, const char* label, u32 id, u32 style, u16 value, u16 mask,
                                 const JOREventListener* listener, u16 x, u16 y, u16 width, u16 height) {
  putU32(2);
  genControl(kCheckBox, listener != nullptr ? flags | kListenerFlag : flags, label, style, id, listener,
             static_cast<u32>(mask) * 65536 + value);
  putRect(x, y, width, height);
}

void JORMContext::startSelectorSub(u32 kind, u32 flags, const char* label, u32 id, u32 style, s32 initial,
                                   const JOREventListener* listener, u16 x, u16 y, u16 width, u16 height) {
  putU32(4);
  genControl(kind, listener != nullptr ? flags | kListenerFlag : flags, label, style, id, listener,
             static_cast<u32>(initial));
  putRect(x, y, width, height);
}

void JORMContext::genSelectorItemSub(const char* name, s32 value, u32 extra, u16 x, u16 y, u16 width, u16 height) {
  putU32(6);
  putText(name);
  putS32(value);
  putU32(extra);
  putRect(x, y, width, height);
}

void JORMContext::endSelectorSub() { putU32(5); }

void JORMContext::genPlain(u32 kind, const char* text, u32 id, u32 style, const JOREventListener* listener, u16 x,
                           u16 y, u16 width, u16 height) {
  putU32(2);
  genControl(kind, listener != nullptr ? kListenerFlag : 0, text, style, id, listener, 0);
  putRect(x, y, width, height);
}

void JORMContext::genButton(const char* text, u32 id, u32 style, const JOREventListener* listener, u16 x, u16 y,
                            u16 width, u16 height) {
  genPlain(kButton, text, id, style, listener, x, y, width, height);
}

void JORMContext::genLabel(const char* text, u32 id, u32 style, const JOREventListener* listener, u16 x, u16 y,
                           u16 width, u16 height) {
  genPlain(kLabel, text, id, style, listener, x, y, width, height);
}

void JORMContext::genGroupBox(const char* text, u32 id, u32 style, const JOREventListener* listener, u16 x, u16 y,
                              u16 width, u16 height) {
  genPlain(kGroupBox, text, id, style, listener, x, y, width, height);
}

void JORMContext::genEditBoxID(const char* label, u32 id, const char* text, u16 length, u32 style,
                               const JOREventListener* listener, u16 x, u16 y, u16 width, u16 height) {
  putU32(2);
  genControl(kEditBox, listener != nullptr ? 0x60000000 : 0x20000000, label, style, id, listener, 0);
  putU16(length);
  putText(text);
  putRect(x, y, width, height);
}

void JORMContext::updateControl(u32 flags, u32 id, u32 value) {
  putU32(8);
  putU32(flags);
  putU32(id);
  if ((flags & 1) != 0) {
    putU32(value);
  }
}

void JORMContext::updateControl(u32 flags, u32 id, const char* text) {
  if ((flags & 2) == 0) {
    return;
  }
  putU32(8);
  putU32(flags);
  putU32(id);
  putText(text);
}

void JORMContext::updateSliderSub(u32 flags, u32 id, s32 value, s32 min, s32 max, u32 extra) {
  updateControl(flags, id, extra);
  if ((flags & 2) != 0) {
    putS32(value);
  }
  if ((flags & 4) != 0) {
    putS32(min);
    putS32(max);
  }
}

void JORMContext::updateCheckBoxSub(u32 flags, u32 id, u16 value, u16 mask, u32 extra) {
  putU32(8);
  putU32(flags | kListenerFlag);
  putU32(id);
  putU32(mask);
  if ((flags & 1) != 0) {
    putU32(extra);
  }
  if ((flags & 2) != 0) {
    putU32(static_cast<u32>(mask) * 65536 + value);
  }
}

void JORMContext::updateSelectorSub(u32 flags, u32 id, s32 value, u32 extra) {
  updateControl(flags, id, extra);
  if ((flags & 2) != 0) {
    putS32(value);
  }
}

void JORMContext::updateEditBoxID(u32 flags, u32 id, const char* text, u32 extra, u16 length) {
  updateControl(flags, id, extra);
  if ((flags & 2) != 0) {
    putText(text);
  }
  if ((flags & 0x10) != 0) {
    putU16(length);
  }
}

void JORMContext::editComboBoxItem(u32 command, u32 id, const char* name, s32 value, u32 extra) {
  updateControl(8, id, 0u);
  putU32(command);
  putU32(extra);
  putText(name);
  putS32(value);
}

void JORMContext::openMessageBox(const void* cell, u32 style, const char* text, const char* caption) {
  putIdentity(cell);
  putU32(style);
  putText(text);
  putText(caption);
}

void JORMContext::sendHostInfoRequest(u32 kind, const void* request) {
  putU32(kind);
  putIdentity(request);
}

void JORMContext::sendShellExecuteRequest(const void* cell, const char* a, const char* b, const char* c,
                                          const char* d, s32 value) {
  putIdentity(cell);
  putText(a);
  putText(b);
  putText(c);
  putText(d);
  putS32(value);
}

void JORMContext::openFile(JORFile* file, u32 flags, const char* path, const char* mask, u16 maskSize,
                           const char* extra1, const char* extra2, const char* extra3) {
  putU32(0);
  putIdentity(file);
  u32 sent = flags;
  if (extra1 != nullptr) sent |= 0x10;
  if (extra2 != nullptr) sent |= 0x20;
  if (extra3 != nullptr) sent |= 0x40;
  putU32(sent);
  putText(path);
  putU16(maskSize);
  putBytes(mask, mask != nullptr ? maskSize : 0);
  for (const char* extra : {extra1, extra2, extra3}) {
    if (extra != nullptr) {
      putText(extra);
    }
  }
}

void JORMContext::closeFile(JORFile* file) {
  putU32(1);
  putIdentity(file);
  putU32(file->getHandle());
}

void JORMContext::readBegin(JORFile* file, s32 length) {
  putU32(2);
  putU32(1);
  putIdentity(file);
  putU32(file->getHandle());
  putS32(length);
}

void JORMContext::readData(JORFile* file) {
  putU32(2);
  putU32(2);
  putIdentity(file);
  putU32(file->getHandle());
}

void JORMContext::writeBegin(JORFile* file, s32 totalLength, u32 openFlags) {
  putU32(3);
  putU32(4);
  putIdentity(file);
  putU32(file->getHandle());
  putS32(totalLength);
  putU32(openFlags);
}

void JORMContext::writeData(JORFile* file, const void* data, u16 length, u32 offset) {
  putU32(3);
  putU32(5);
  putIdentity(file);
  putU32(file->getHandle());
  putU32(offset);
  putU16(length);
  putBytes(data, length);
}

void JORMContext::writeDone(JORFile* file, s32 totalLength) {
  putU32(3);
  putU32(6);
  putIdentity(file);
  putU32(file->getHandle());
  putS32(totalLength);
}
