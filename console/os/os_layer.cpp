#include "console/os/os_layer.h"

#include "console/base/call_site.h"
#include "console/base/codes.h"

namespace console {

// Filled by the platform's file with the system's calls.
extern const OsLayer kSystemOsLayer;

namespace {

OsLayer gInstalled;
// A pointer, so that the system's calls are in place before any code runs.
const OsLayer* gCurrent = &kSystemOsLayer;

}  // namespace

CONSOLE_HOT const OsLayer& Os() { return *gCurrent; }

OsLayer InstallOsLayer(const OsLayer& layer) {
  const OsLayer previous = *gCurrent;
  gInstalled = layer;
  gCurrent = &gInstalled;
  return previous;
}

std::int32_t WriteAll(StandardHandle handle, const std::uint8_t* data, std::size_t size) {
  // A short count is not the end of a write: the rest goes out until everything has been
  // written or the system reports a failure, so that no byte is lost without a code.
  while (size > 0) {
    const WriteResult result = gCurrent->write(handle, data, size);
    if (result.error != 0) return result.error;
    if (result.count == 0) return kDeviceIoError;
    data += result.count;
    size -= result.count;
  }
  return 0;
}

}  // namespace console
