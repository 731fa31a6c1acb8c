// libFuzzer entry point: what a host tool sends. Byte 0 picks the way in: even, the bytes are comm frames
// for the object server; odd, they are the host-to-game half of a low-speed channel, header and ring.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "JHostIO/JHIComm.h"
#include "JHostIO/JHIMccBuf.h"
#include "JHostIO/JORServer.h"
#include "testing/hostio_fakes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x4000) {
    return 0;
  }
  const std::vector<uint8_t> body(data + 1, data + size);
  if (data[0] % 2 == 0) {
    JORServer* server = JORServer::create();
    testing_support::QueueCommReader comm;
    testing_support::QueueCommWriter sink;
    JHIComPortManager<JHICmnMem> port(&comm, &sink);
    port.addTag(server);
    comm.push(body);
    port.dispatchMessage();
    server->dispatchEvent();
    server->setPortManager(nullptr);
    return 0;
  }
  testing_support::MemoryChannel& channel = testing_support::MemoryChannel::get();
  channel.reset(2 * 4096);
  const JHIDeviceFuncs saved = gJHIDevice;
  gJHIDevice = testing_support::MemoryChannel::funcs();
  {
    JHIMccBufReader reader(1, 2, 0);
    reader.enablePort();
    reader.init();  // the scratch buffer; the halves it resets are then overwritten
    if (!body.empty()) {
      std::memcpy(channel.bytes.data(), body.data(), body.size() < 4096 ? body.size() : 4096);
    }
    static std::vector<uint8_t> out(4096);
    if (reader.available() != 0 && reader.readBegin()) {
      reader.read(out.data());
    }
  }
  gJHIDevice = saved;
  return 0;
}
