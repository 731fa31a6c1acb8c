#include "JAudio2/JASTrackPort.h"

void JASTrackPort::init() {
  mImportFlags = 0;
  mExportFlags = 0;
  for (u16& value : mValues) {
    value = 0;
  }
}

u16 JASTrackPort::readImport(u32 port) {
  if (port >= kPorts) {
    return 0;
  }
  mImportFlags = static_cast<u16>(mImportFlags & ~(1u << port));
  return mValues[port];
}

u16 JASTrackPort::readExport(u32 port) {
  if (port >= kPorts) {
    return 0;
  }
  mExportFlags = static_cast<u16>(mExportFlags & ~(1u << port));
  return mValues[port];
}

void JASTrackPort::writeImport(u32 port, u16 value) {
  if (port >= kPorts) {
    return;
  }
  mImportFlags = static_cast<u16>(mImportFlags | (1u << port));
  mValues[port] = value;
}

void JASTrackPort::writeExport(u32 port, u16 value) {
  if (port >= kPorts) {
    return;
  }
  mExportFlags = static_cast<u16>(mExportFlags | (1u << port));
  mValues[port] = value;
}
