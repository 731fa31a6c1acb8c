// Disc sources, open-file handles and the DVD worker.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "dadaza/config.h"
#include "narwick/dvd/dvd_impl.hpp"
#include "zuzuvavi/io.hpp"
#include "zuzuvavi/nod.h"

namespace dadaza::dvd::impl {

static_assert(sizeof(DVDDiskID) == 32, "disk id is 32 bytes");

CommandDataNod* s_disc = nullptr;
NodHandle* s_partition = nullptr;
std::string s_directoryRoot;
std::vector<VirtualBaseFileEntry> s_virtualBaseFiles;
DadazaOverlayCallbacks s_virtualBaseCallbacks{};
bool s_virtualBaseCallbacksSet = false;
DVDDiskID s_diskID{};
bool s_initialized = false;
s32 s_currentDir = 0;
std::string s_currentPath(1, '/');
DvdWorker s_worker;

namespace {

constexpr const char* kDefaultGameId = "KQ4E77";

// ---- the image stream handed to the disc reader ----

int64_t sdlStreamReadAt(void* user, uint64_t offset, void* destination, size_t length) {
  auto* stream = static_cast<SDL_RWops*>(user);
  if (static_cast<int64_t>(offset) < 0 || stream == nullptr || destination == nullptr) {
    return -1;
  }
  if (SDL_RWseek(stream, static_cast<Sint64>(offset), RW_SEEK_SET) < 0) {
    return -1;
  }
  size_t done = 0;
  while (done < length) {
    size_t got = SDL_RWread(stream, static_cast<uint8_t*>(destination) + done, 1, length - done);
    if (got == 0) {
      break;
    }
    done += got;
  }
  return static_cast<int64_t>(done);
}

int64_t sdlStreamLen(void* user) {
  auto* stream = static_cast<SDL_RWops*>(user);
  if (stream == nullptr) {
    return -1;
  }
  Sint64 size = SDL_RWsize(stream);
  return size < 0 ? -1 : size;
}

void sdlStreamClose(void* user) {
  if (user != nullptr) {
    SDL_RWclose(static_cast<SDL_RWops*>(user));
  }
}

void clearState() {
  if (s_partition != nullptr) {
    nod_free(s_partition);
    s_partition = nullptr;
  }
  delete s_disc;
  s_disc = nullptr;
  s_directoryRoot.clear();
  s_virtualBaseFiles.clear();
  s_virtualBaseCallbacksSet = false;
  s_virtualBaseCallbacks = DadazaOverlayCallbacks{};
  clearFST();
  s_currentDir = 0;
  s_currentPath.assign(1, '/');
  s_diskID = DVDDiskID{};
  s_initialized = false;
}

void setGameId(const char* gameId) {
  const char* id = (gameId != nullptr && std::strlen(gameId) >= 6) ? gameId : kDefaultGameId;
  s_diskID = DVDDiskID{};
  std::memcpy(s_diskID.gameCode, id, 4);
  std::memcpy(s_diskID.makerCode, id + 4, 2);
  std::memcpy(dadaza::g_gameName, s_diskID.gameCode, 4);
}

bool finishMount() {
  if (!rebuildFST()) {
    clearState();
    return false;
  }
  s_currentDir = 0;
  s_currentPath.assign(1, '/');
  s_initialized = true;
  s_worker.start();
  return true;
}

}  // namespace

// ---- handles ----

CommandDataNod::~CommandDataNod() { nod_free(m_handle); }
s64 CommandDataNod::read(void* destination, u64 count) { return nod_read(m_handle, destination, count); }
s64 CommandDataNod::seek(s64 offset, s32 whence) { return nod_seek(m_handle, offset, whence); }

CommandDataOverlay::~CommandDataOverlay() {
  if (s_overlayCallbacks.close != nullptr) {
    s_overlayCallbacks.close(m_handle);
  }
}
s64 CommandDataOverlay::read(void* destination, u64 count) {
  return s_overlayCallbacks.read != nullptr ? s_overlayCallbacks.read(m_handle, destination, count) : -1;
}
s64 CommandDataOverlay::seek(s64 offset, s32 whence) {
  return s_overlayCallbacks.seek != nullptr ? s_overlayCallbacks.seek(m_handle, offset, whence) : -1;
}

CommandDataVirtualBase::~CommandDataVirtualBase() {
  if (s_virtualBaseCallbacksSet && s_virtualBaseCallbacks.close != nullptr) {
    s_virtualBaseCallbacks.close(m_handle);
  }
}
s64 CommandDataVirtualBase::read(void* destination, u64 count) {
  if (!s_virtualBaseCallbacksSet || s_virtualBaseCallbacks.read == nullptr) {
    return -1;
  }
  return s_virtualBaseCallbacks.read(m_handle, destination, count);
}
s64 CommandDataVirtualBase::seek(s64 offset, s32 whence) {
  if (!s_virtualBaseCallbacksSet || s_virtualBaseCallbacks.seek == nullptr) {
    return -1;
  }
  return s_virtualBaseCallbacks.seek(m_handle, offset, whence);
}

CommandDataHostFile::~CommandDataHostFile() {
  if (m_stream != nullptr) {
    SDL_RWclose(m_stream);
  }
}
s64 CommandDataHostFile::read(void* destination, u64 count) {
  if (m_stream == nullptr || destination == nullptr) {
    return -1;
  }
  if (count == 0) {
    return 0;
  }
  SDL_ClearError();
  size_t got = SDL_RWread(m_stream, destination, 1, static_cast<size_t>(count));
  if (got == 0 && SDL_GetError()[0] != '\0') {
    return -1;
  }
  return static_cast<s64>(got);
}
s64 CommandDataHostFile::seek(s64 offset, s32 whence) {
  if (m_stream == nullptr) {
    return -1;
  }
  Sint64 position = SDL_RWseek(m_stream, offset, whence);
  return position < 0 ? -1 : position;
}

// ---- commands ----

void beginCommand(DVDCommandBlock* block, u32 command, void* buffer, u32 length, u32 offset, DVDCBCallback callback) {
  if (block == nullptr) {
    return;
  }
  block->command = command;
  block->buffer = buffer;
  block->length = length;
  block->offset = offset;
  block->callback = callback;
  storeTransferred(block, 0);
  storeState(block, DVD_STATE_BUSY);
}

void setCommandResult(DVDCommandBlock* block, s32 state, u32 transferred) {
  storeTransferred(block, transferred);
  storeState(block, state);
}

void finishCommand(DVDCommandBlock* block, s32 result, u32 transferred) {
  s32 state = DVD_STATE_END;
  if (result == DVD_RESULT_CANCELED) {
    state = DVD_STATE_CANCELED;
  } else if (result == DVD_RESULT_IGNORED) {
    state = DVD_STATE_IGNORED;
  } else if (result < 0) {
    state = DVD_STATE_FATAL_ERROR;
  }
  setCommandResult(block, state, transferred);
}

s32 readFromHandle(CommandDataBase* handle, void* destination, u32 length, u32 offset, u32& transferred) {
  transferred = 0;
  if (handle == nullptr || destination == nullptr || static_cast<s32>(length) < 0 || static_cast<s32>(offset) < 0) {
    return DVD_RESULT_FATAL_ERROR;
  }
  if (length == 0) {
    return 0;
  }
  if (handle->seek(offset, 0) < 0) {
    return DVD_RESULT_FATAL_ERROR;
  }
  u32 done = 0;
  while (done < length) {
    s64 got = handle->read(static_cast<u8*>(destination) + done, length - done);
    if (got < 0) {
      return DVD_RESULT_FATAL_ERROR;
    }
    if (got == 0) {
      break;
    }
    // A host callback that claims more than it was asked for cannot have written more than the buffer holds.
    done += static_cast<u32>(std::min<s64>(got, length - done));
  }
  transferred = done;
  return static_cast<s32>(done);
}

CommandDataBase* getCommandHandle(DVDCommandBlock* block) {
  if (block->userData != nullptr) {
    return static_cast<CommandDataBase*>(block->userData);
  }
  return s_disc;
}

bool hasSource() { return s_partition != nullptr || !s_directoryRoot.empty() || !s_virtualBaseFiles.empty(); }

// ---- the worker ----

DvdWorker::~DvdWorker() { stop(); }

bool DvdWorker::is_worker_thread() const { return m_threadId.load() == std::this_thread::get_id(); }

bool DvdWorker::is_cancel_requested(const DVDCommandBlock* block) const {
  std::lock_guard lock(m_mutex);
  return block != nullptr && m_cancelRequested == block;
}

void DvdWorker::start() {
  std::lock_guard lock(m_mutex);
  if (m_running) {
    return;
  }
  m_stopping = false;
  uint64_t generation = ++m_generation;
  m_thread = std::thread([this, generation] { run(generation); });
  m_threadId = m_thread.get_id();
  m_running = true;
}

void DvdWorker::run(uint64_t generation) {
  std::unique_lock lock(m_mutex);
  while (true) {
    // A worker stopped from its own thread may still be finishing while a new one starts; it then leaves.
    m_workAvailable.wait(lock, [&] { return m_stopping || generation != m_generation || !m_pending.empty(); });
    if (m_stopping || generation != m_generation) {
      return;
    }
    DVDCommandBlock* block = m_pending.front();
    m_pending.pop_front();
    m_current = block;
    storeState(block, DVD_STATE_BUSY);
    lock.unlock();
    process_command(block);
    lock.lock();
    if (m_current == block) {
      m_current = nullptr;
    }
    if (m_cancelRequested == block) {
      m_cancelRequested = nullptr;
    }
    lock.unlock();
    m_commandDone.notify_all();
    lock.lock();
  }
}

void DvdWorker::process_command(DVDCommandBlock* block) {
  CommandDataBase* handle = getCommandHandle(block);
  s32 result = 0;
  u32 transferred = 0;
  if (block->command == DVD_COMMAND_SEEK) {
    result = (handle == nullptr || handle->seek(block->offset, 0) < 0) ? DVD_RESULT_FATAL_ERROR : 0;
  } else {
    result = readFromHandle(handle, block->buffer, block->length, block->offset, transferred);
  }
  {
    std::lock_guard lock(m_mutex);
    if (m_cancelRequested == block) {
      m_cancelRequested = nullptr;
      result = DVD_RESULT_CANCELED;
      transferred = 0;
    }
  }
  finishCommand(block, result, transferred);
  if (block->callback != nullptr) {
    block->callback(result, block);
  }
}

void DvdWorker::execute_now(DVDCommandBlock* block) {
  DVDCommandBlock* outer = nullptr;
  {
    std::lock_guard lock(m_mutex);
    outer = m_current;
    m_current = block;
    storeState(block, DVD_STATE_BUSY);
  }
  process_command(block);
  {
    std::lock_guard lock(m_mutex);
    m_current = outer;
    if (m_cancelRequested == block) {
      m_cancelRequested = nullptr;
    }
  }
  m_commandDone.notify_all();
}

void DvdWorker::enqueue(DVDCommandBlock* block) {
  if (block == nullptr) {
    return;
  }
  bool queued = false;
  {
    std::lock_guard lock(m_mutex);
    if (m_running && !m_stopping) {
      storeState(block, DVD_STATE_WAITING);
      m_pending.push_back(block);
      queued = true;
    }
  }
  if (queued) {
    m_workAvailable.notify_one();
  } else {
    // No worker (nothing mounted yet, or stopping): the command runs on the caller's thread.
    execute_now(block);
  }
}

void DvdWorker::wait(DVDCommandBlock* block) {
  if (block == nullptr) {
    return;
  }
  std::unique_lock lock(m_mutex);
  if (!m_running) {
    return;
  }
  if (is_worker_thread()) {
    // Called from a completion callback: nobody else can run the command, so run it here rather than
    // wait for ourselves.
    auto it = std::find(m_pending.begin(), m_pending.end(), block);
    if (it != m_pending.end()) {
      m_pending.erase(it);
      lock.unlock();
      execute_now(block);
    }
    return;
  }
  m_commandDone.wait(lock, [&] {
    s32 state = loadState(block);
    return !m_running ||
           !(state == DVD_STATE_BUSY || state == DVD_STATE_WAITING || m_current == block);
  });
}

void DvdWorker::retire(DVDCommandBlock* block, bool mark_idle) {
  if (block == nullptr) {
    return;
  }
  std::unique_lock lock(m_mutex);
  auto it = std::find(m_pending.begin(), m_pending.end(), block);
  if (it != m_pending.end()) {
    m_pending.erase(it);
    lock.unlock();
    finishCommand(block, DVD_RESULT_CANCELED, 0);
    if (block->callback != nullptr) {
      block->callback(DVD_RESULT_CANCELED, block);
    }
    m_commandDone.notify_all();
    return;
  }
  if (m_current == block && !is_worker_thread()) {
    m_cancelRequested = block;
    m_commandDone.wait(lock, [&] { return !m_running || m_current != block; });
    return;
  }
  if (mark_idle) {
    storeState(block, DVD_STATE_CANCELED);
  }
  lock.unlock();
  m_commandDone.notify_all();
}

void DvdWorker::retire_command(DVDCommandBlock* block) { retire(block, true); }

void DvdWorker::retire_for_close(DVDCommandBlock* block) { retire(block, false); }

std::deque<DVDCommandBlock*> DvdWorker::discard_pending_commands_locked() {
  std::deque<DVDCommandBlock*> moved;
  moved.swap(m_pending);
  return moved;
}

void DvdWorker::cancel_all() {
  std::unique_lock lock(m_mutex);
  std::deque<DVDCommandBlock*> moved = discard_pending_commands_locked();
  bool wait_for_current = false;
  if (m_current != nullptr && !is_worker_thread()) {
    m_cancelRequested = m_current;
    wait_for_current = true;
  }
  lock.unlock();
  for (DVDCommandBlock* block : moved) {
    finishCommand(block, DVD_RESULT_CANCELED, 0);
    if (block->callback != nullptr) {
      block->callback(DVD_RESULT_CANCELED, block);
    }
  }
  m_commandDone.notify_all();
  if (wait_for_current) {
    lock.lock();
    m_commandDone.wait(lock, [&] { return !m_running || m_current == nullptr; });
  }
}

void DvdWorker::stop() {
  std::unique_lock lock(m_mutex);
  if (!m_running) {
    return;
  }
  m_stopping = true;
  std::deque<DVDCommandBlock*> moved = discard_pending_commands_locked();
  bool self = is_worker_thread();
  if (self) {
    m_running = false;
    m_thread.detach();
    m_threadId = std::thread::id();
  } else if (m_current != nullptr) {
    m_cancelRequested = m_current;
  }
  lock.unlock();
  for (DVDCommandBlock* block : moved) {
    finishCommand(block, DVD_RESULT_CANCELED, 0);
    if (block->callback != nullptr) {
      block->callback(DVD_RESULT_CANCELED, block);
    }
  }
  m_commandDone.notify_all();
  if (self) {
    return;
  }
  m_workAvailable.notify_all();
  if (m_thread.joinable()) {
    m_thread.join();
  }
  lock.lock();
  m_running = false;
  m_threadId = std::thread::id();
  lock.unlock();
  m_commandDone.notify_all();
}

}  // namespace dadaza::dvd::impl

using namespace dadaza::dvd::impl;

extern "C" {

BOOL dadaza_dvd_open(const char* path) {
  if (path == nullptr) {
    return FALSE;
  }
  s_worker.stop();
  clearState();
  SDL_RWops* stream = SDL_RWFromFile(path, "rb");
  if (stream == nullptr) {
    return FALSE;
  }
  NodDiscStream record{stream, sdlStreamReadAt, sdlStreamLen, sdlStreamClose};
  NodDiscOptions options{0, 1};
  NodHandle* disc = nullptr;
  // From here the reader owns the stream and closes it.
  if (nod_disc_open_stream(&record, &options, &disc) != NOD_RESULT_OK || disc == nullptr) {
    clearState();
    return FALSE;
  }
  s_disc = new CommandDataNod(disc);
  if (nod_disc_open_partition_kind(disc, NOD_PARTITION_KIND_DATA, nullptr, &s_partition) != NOD_RESULT_OK ||
      s_partition == nullptr) {
    clearState();
    return FALSE;
  }
  u8 header[1024] = {};
  if (nod_disc_header(disc, header) == NOD_RESULT_OK) {
    std::memcpy(s_diskID.gameCode, header, 4);
    std::memcpy(s_diskID.makerCode, header + 4, 2);
    s_diskID.diskNumber = header[6];
    s_diskID.gameVersion = header[7];
    s_diskID.streaming = header[8];
    s_diskID.streamBufferSize = header[9];
    std::memcpy(dadaza::g_gameName, s_diskID.gameCode, 4);
  }
  return finishMount() ? TRUE : FALSE;
}

BOOL dadaza_dvd_open_directory(const char* path, const char* gameId) {
  if (path == nullptr || path[0] == '\0') {
    return FALSE;
  }
  std::filesystem::path root = zuzuvavi::io::fs_path_from_utf8(path);
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    return FALSE;
  }
  s_worker.stop();
  clearState();
  s_directoryRoot = zuzuvavi::io::fs_path_to_string(root);
  setGameId(gameId);
  return finishMount() ? TRUE : FALSE;
}

BOOL dadaza_dvd_open_virtual(const DadazaOverlayFile* files, size_t count, const DadazaOverlayCallbacks* callbacks,
                             const char* gameId) {
  if (count == 0 || files == nullptr || callbacks == nullptr || callbacks->open == nullptr ||
      callbacks->close == nullptr || callbacks->read == nullptr || callbacks->seek == nullptr) {
    return FALSE;
  }
  s_worker.stop();
  clearState();
  s_virtualBaseCallbacks = *callbacks;
  s_virtualBaseCallbacksSet = true;
  s_virtualBaseFiles.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const DadazaOverlayFile& file = files[i];
    if (file.path == nullptr || file.path[0] != '/' || (file.size >> 32) != 0) {
      continue;
    }
    s_virtualBaseFiles.push_back(VirtualBaseFileEntry{file.path, file.userData, static_cast<u32>(file.size)});
  }
  if (s_virtualBaseFiles.empty()) {
    clearState();
    return FALSE;
  }
  setGameId(gameId);
  return finishMount() ? TRUE : FALSE;
}

void dadaza_dvd_close(void) {
  s_worker.stop();
  clearState();
}

}  // extern "C"
