#include "JHostIO/JORFile.h"

#include <cstring>

#include "JHostIO/JORServer.h"

JORFile::~JORFile() {
  if (JORServer* server = JORServer::instance) {
    server->removeWaiter(this);
  }
}

bool JORFile::open(u32 flags, const char* mask, const char* extra1, const char* extra2, const char* extra3) {
  return open(nullptr, flags, mask, extra1, extra2, extra3);
}

bool JORFile::open(const char* path, u32 flags, const char* mask, const char* extra1, const char* extra2,
                   const char* extra3) {
  JORServer* server = JORServer::instance;
  if (server == nullptr || isOpen()) {
    return false;
  }
  mStatus = 0;
  mOpenFlags = static_cast<u16>(flags);
  // No mask sends an empty list.
  const s32 maskSize = mask != nullptr ? countMaskSize(mask) : 0;
  JORMContext* context = server->attachMCTX(9);
  context->openFile(this, flags, path, mask, static_cast<u16>(maskSize), extra1, extra2, extra3);
  server->releaseMCTX(context);
  waitMessage_();
  return isOpen();
}

void JORFile::close() {
  JORServer* server = JORServer::instance;
  if (server == nullptr || !isOpen()) {
    return;
  }
  mStatus = 0;
  JORMContext* context = server->attachMCTX(9);
  context->closeFile(this);
  server->releaseMCTX(context);
  waitMessage_();
  mHostFileId = 0;
}

s32 JORFile::readData(void* buffer, s32 length) {
  if (JORServer::instance == nullptr || !isOpen()) {
    return 0;
  }
  if (length == 0) {
    length = getFileSize();
  }
  mReadTarget.setBuffer(buffer, length);
  mReading = true;
  readBegin_(length);
  s32 result = 0;
  for (;;) {
    readLoop_();
    if (mStatus == 6) {
      result = length;
      break;
    }
    if (mStatus == 1 || mStatus == 0) {
      break;  // failed, or the tool stopped answering
    }
  }
  mReading = false;
  mReadTarget.setBuffer(nullptr, 0);
  return result;
}

s32 JORFile::writeData(const void* buffer, s32 length) {
  if (JORServer::instance == nullptr || !isOpen()) {
    return 0;
  }
  if (length == 0) {
    length = getFileSize();
  }
  writeBegin_(length);
  const u8* data = static_cast<const u8*>(buffer);
  for (s32 offset = 0; offset < length; offset += static_cast<s32>(kChunkSize)) {
    const s32 chunk = length - offset < static_cast<s32>(kChunkSize) ? length - offset : static_cast<s32>(kChunkSize);
    writeLoop_(data + offset, chunk, static_cast<u32>(offset));
  }
  writeDone_(length);
  return length;
}

void JORFile::readBegin_(s32 length) {
  JORServer* server = JORServer::instance;
  mStatus = 0;
  JORMContext* context = server->attachMCTX(9);
  context->readBegin(this, length);
  server->releaseMCTX(context);
  waitMessage_();
}

void JORFile::readLoop_() {
  JORServer* server = JORServer::instance;
  mStatus = 0;
  JORMContext* context = server->attachMCTX(9);
  context->readData(this);
  server->releaseMCTX(context);
  waitMessage_();
}

void JORFile::writeBegin_(s32 length) {
  JORServer* server = JORServer::instance;
  mStatus = 0;
  JORMContext* context = server->attachMCTX(9);
  context->writeBegin(this, length, mOpenFlags);
  server->releaseMCTX(context);
  waitMessage_();
}

void JORFile::writeLoop_(const void* data, s32 length, u32 offset) {
  JORServer* server = JORServer::instance;
  mStatus = 0;
  JORMContext* context = server->attachMCTX(9);
  context->writeData(this, data, static_cast<u16>(length), offset);
  server->releaseMCTX(context);
  waitMessage_();
}

void JORFile::writeDone_(s32 length) {
  JORServer* server = JORServer::instance;
  mStatus = 0;
  JORMContext* context = server->attachMCTX(9);
  context->writeDone(this, length);
  server->releaseMCTX(context);
  waitMessage_();
}

void JORFile::waitMessage_() {
  JORServer* server = JORServer::instance;
  if (server == nullptr) {
    return;
  }
  server->addWaiter(JORServer::cWait_File, this);
  JORWaitUntil([this] { return mStatus != 0; });
  server->removeWaiter(this);
}

s32 JORFile::countMaskSize(const char* mask) {
  u32 pos = 0;
  for (u32 pairs = 0;; ++pairs) {
    if (mask[pos] == '\0') {
      return static_cast<s32>(pos + 1);
    }
    if (pairs == 41) {
      return 0;  // a 42nd pair
    }
    const u32 start = pos;
    for (int text = 0; text < 2; ++text) {
      while (mask[pos] != '\0') {
        if (pos - start > 255) {
          return 0;
        }
        ++pos;
      }
      if (pos - start > 255) {
        return 0;
      }
      ++pos;
    }
  }
}
