#include "JUtility/JUTException.h"

#include <cstdio>
#include <cstring>

#include "JKernel/JKRHeap.h"
#include "JUtility/JUTConsole.h"

JUTException* JUTException::sErrorManager = nullptr;
JUTConsole* JUTException::sConsole = nullptr;
void* JUTException::sConsoleBuffer = nullptr;
u32 JUTException::sConsoleBufferSize = 0;
JUTException::UserCallback JUTException::sPreUserCallback = nullptr;
JUTException::UserCallback JUTException::sPostUserCallback = nullptr;
JSUList<JUTException::JUTExMapFile> JUTException::sMapFileList;
u32 JUTException::sFpExceptionBits = 0;

namespace jut_exception {

constexpr u32 kConsoleColumns = 50;
// The console error number of floating-point exceptions.
constexpr OSError kFloatingPointError = 16;

// Floating-point errors would reach the crash screen; it never runs here.
void fp_error_handler(OSError, OSContext*, ...) {}

}  // namespace jut_exception

void JUTException::panic_f_va(const char* file, int line, const char* format, va_list args) {
  char reason[255];
  std::vsnprintf(reason, sizeof(reason), format, args);
  OSPanic(file, line, "%s", reason);
}

void JUTException::panic_f(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  panic_f_va(file, line, format, args);
}

void JUTException::createConsole(void* memory, u32 size) {
  if (memory == nullptr || size == 0 ||
      size < JUTConsole::getObjectSizeFromBufferSize(jut_exception::kConsoleColumns, 1)) {
    return;
  }
  sConsoleBuffer = memory;
  sConsoleBufferSize = size;
  JUTConsole* console = JUTConsole::create(jut_exception::kConsoleColumns, memory, size);
  sConsole = console;
  if (JUTConsoleManager* manager = JUTConsoleManager::getManager()) {
    manager->setDirectConsole(console);
  }
  console->mFontSizeX = 10.0f;
  console->mFontSizeY = 6.0f;
  console->setPosition(15, 26);
  console->setHeight(23);
  console->setVisible(true);
  console->setOutput(3);
}

JUTException::UserCallback JUTException::setPreUserCallback(UserCallback callback) {
  UserCallback previous = sPreUserCallback;
  sPreUserCallback = callback;
  return previous;
}

JUTException::UserCallback JUTException::setPostUserCallback(UserCallback callback) {
  UserCallback previous = sPostUserCallback;
  sPostUserCallback = callback;
  return previous;
}

void JUTException::appendMapFile(const char* name) {
  if (name == nullptr) {
    return;
  }
  for (JSUVoru<JUTExMapFile>* voru = sMapFileList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (std::strcmp(voru->getObject()->mFileName, name) == 0) {
      return;
    }
  }
  JUTExMapFile* entry = new (JKR_HEAP_TOKEN) JUTExMapFile(name);
  if (entry != nullptr) {
    sMapFileList.append(&entry->mVoru);
  }
}

void JUTException::setFPException(u32 enableBits) {
  sFpExceptionBits = enableBits;
  OSSetErrorHandler(jut_exception::kFloatingPointError, enableBits != 0 ? &jut_exception::fp_error_handler : nullptr);
}
