// The report formatter. Everything here runs inside a crashed process: fixed stack buffers and raw writes.
#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "zuzuvavi/crash.hpp"

namespace zuzuvavi::crash::detail {
namespace {

void write_all(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t done = ::write(fd, data, length);
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done <= 0) {
      return;  // nothing sensible left to do with a write error here
    }
    data += done;
    length -= static_cast<size_t>(done);
  }
}

void write_text(int fd, const char* text) {
  if (text != nullptr) {
    write_all(fd, text, std::strlen(text));
  }
}

void write_hex(int fd, uint64_t value) {
  char buffer[2 + 16];
  char* end = buffer + sizeof(buffer);
  char* p = end;
  do {
    *--p = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  *--p = 'x';
  *--p = '0';
  write_all(fd, p, static_cast<size_t>(end - p));
}

void write_dec(int fd, uint64_t value) {
  char buffer[20];
  char* end = buffer + sizeof(buffer);
  char* p = end;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  write_all(fd, p, static_cast<size_t>(end - p));
}

void write_hex_bytes(int fd, const uint8_t* bytes, size_t count) {
  char pair[2];
  for (size_t i = 0; i < count; ++i) {
    pair[0] = "0123456789abcdef"[bytes[i] >> 4];
    pair[1] = "0123456789abcdef"[bytes[i] & 0xF];
    write_all(fd, pair, 2);
  }
}

void write_build_id(int fd, const ModuleInfo& module) {
  const uint32_t size = module.build_id_size > sizeof(module.build_id) ? sizeof(module.build_id)
                                                                         : module.build_id_size;
  if (size == 16) {
    // The GUID text form: the first three groups are stored little-endian.
    const uint8_t* b = module.build_id;
    const uint8_t order1[] = {b[3], b[2], b[1], b[0]};
    const uint8_t order2[] = {b[5], b[4]};
    const uint8_t order3[] = {b[7], b[6]};
    write_hex_bytes(fd, order1, 4);
    write_text(fd, "-");
    write_hex_bytes(fd, order2, 2);
    write_text(fd, "-");
    write_hex_bytes(fd, order3, 2);
    write_text(fd, "-");
    write_hex_bytes(fd, b + 8, 2);
    write_text(fd, "-");
    write_hex_bytes(fd, b + 10, 6);
    if (module.age != 0) {
      write_text(fd, "-");
      write_dec(fd, module.age);
    }
  } else if (size != 0) {
    write_hex_bytes(fd, module.build_id, size);
  } else {
    write_text(fd, "(unavailable)");
  }
}

void write_quoted(int fd, const char* text) {
  write_text(fd, "\"");
  if (text != nullptr) {
    for (const char* p = text; *p != '\0'; ++p) {
      if (*p == '"' || *p == '\\') {
        write_text(fd, "\\");
      }
      write_all(fd, p, 1);
    }
  }
  write_text(fd, "\"");
}

size_t bounded_length(const char* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != '\0') {
    ++n;
  }
  return n;
}

void resolve_module_info(uint64_t address, const ModuleInfo& main, ResolveModule resolve, void* user,
                         ModuleInfo& out) {
  out = main;
  if (resolve != nullptr) {
    ModuleInfo found{};
    if (resolve(address, found, user)) {
      out = found;
    }
  }
}

void write_module_name(int fd, const ModuleInfo& resolved, const ModuleInfo& main) {
  const size_t length = bounded_length(resolved.path, sizeof(resolved.path));
  if (length != 0) {
    char quoted[sizeof(resolved.path)];
    std::memcpy(quoted, resolved.path, length);
    quoted[length < sizeof(quoted) ? length : sizeof(quoted) - 1] = '\0';
    write_quoted(fd, quoted);
    return;
  }
  const size_t mainLength = bounded_length(main.path, sizeof(main.path));
  size_t start = 0;
  for (size_t i = 0; i < mainLength; ++i) {
    if (main.path[i] == '/' || main.path[i] == '\\') {
      start = i + 1;
    }
  }
  char name[sizeof(main.path)];
  const size_t nameLength = mainLength - start;
  std::memcpy(name, main.path + start, nameLength);
  name[nameLength < sizeof(name) ? nameLength : sizeof(name) - 1] = '\0';
  write_quoted(fd, nameLength == 0 ? "(unknown)" : name);
}

// Everything after the address itself: base, image size, rva, module and build id.
void emit_address_rest(int fd, uint64_t address, const ModuleInfo& resolved, const ModuleInfo& main) {
  write_text(fd, " module_base=");
  write_hex(fd, resolved.base);
  if (resolved.image_size != 0) {
    write_text(fd, " image_size=");
    write_hex(fd, resolved.image_size);
  }
  write_text(fd, " rva=");
  write_hex(fd, address >= resolved.base ? address - resolved.base : 0);
  write_text(fd, " module=");
  write_module_name(fd, resolved, main);
  write_text(fd, " build_id=");
  write_build_id(fd, resolved);
}

void emit_address_detail(int fd, uint64_t address, const ModuleInfo& main, ResolveModule resolve, void* user) {
  ModuleInfo resolved;
  resolve_module_info(address, main, resolve, user, resolved);
  write_hex(fd, address);
  emit_address_rest(fd, address, resolved, main);
}

void write_padded(int fd, const char* label) {
  static const char kSpaces[] = "             ";
  const size_t length = std::strlen(label);
  write_text(fd, label);
  if (length < 13) {
    write_all(fd, kSpaces, 13 - length);
  }
}

}  // namespace

void emit_report(int fd, const ModuleInfo& main_module, const Report& report, ResolveModule resolve,
                 SymbolFor symbol, void* user) {
  if (fd < 0) {
    return;
  }
  const BuildInfo& build = build_info();
  write_text(fd, "\n==================== APPLICATION CRASHED ====================\n");
  write_padded(fd, "Build:");
  write_text(fd, build.version);
  write_text(fd, " (");
  write_text(fd, build.branch);
  write_text(fd, ")\n");
  write_padded(fd, "Revision:");
  write_text(fd, build.revision);
  write_text(fd, "  Date: ");
  write_text(fd, build.date);
  write_text(fd, "  Type: ");
  write_text(fd, build.type);
  write_text(fd, "\n");
  write_padded(fd, "Platform:");
  write_text(fd, "linux / x86_64\n");

  write_text(fd, "Module:      ");
  const size_t mainLength = bounded_length(main_module.path, sizeof(main_module.path));
  if (mainLength == 0) {
    write_text(fd, "(unknown)");
  } else {
    write_all(fd, main_module.path, mainLength);
  }
  write_text(fd, "\nModule base: ");
  write_hex(fd, main_module.base);
  write_text(fd, "\nBuild-ID:    ");
  write_build_id(fd, main_module);
  write_text(fd, "\nReason:      ");
  write_text(fd, report.reason);
  if (report.has_code) {
    write_text(fd, " (");
    write_hex(fd, report.code);
    write_text(fd, ")");
  }
  write_text(fd, "\nFault addr:  ");
  write_hex(fd, report.fault_address);
  write_text(fd, "\nCrash PC:    ");
  if (report.has_pc) {
    emit_address_detail(fd, report.pc, main_module, resolve, user);
  } else {
    write_text(fd, "(unavailable on this platform)");
  }
  write_text(fd, "\nBacktrace:\n");
  const size_t count = report.frame_count > kMaxFrames ? kMaxFrames : report.frame_count;
  for (size_t i = 0; report.frames != nullptr && i < count; ++i) {
    const uint64_t address = report.frames[i];
    write_text(fd, i <= 9 ? "#0" : "#");
    write_dec(fd, i);
    write_text(fd, " abs=");
    write_hex(fd, address);
    ModuleInfo resolved;
    resolve_module_info(address, main_module, resolve, user, resolved);
    emit_address_rest(fd, address, resolved, main_module);
    if (symbol != nullptr) {
      uint64_t offset = 0;
      const char* name = symbol(address, offset, user);
      if (name != nullptr && name[0] != '\0') {
        write_text(fd, " ");
        write_text(fd, name);
        write_text(fd, "+");
        write_hex(fd, offset);
      }
    }
    write_text(fd, "\n");
  }
  write_text(fd, "========================================================\n");
}

}  // namespace zuzuvavi::crash::detail
