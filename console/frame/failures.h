// The failure classes. A failure is raised together with a code address, the address the
// failure report prints; failures are thrown as C++ exceptions and caught only by the frame.
#pragma once

#include <cstdint>

#include "console/base/sizes.h"

namespace console {

// What the system records about a fault of the processor.
struct FaultRecord {
  std::uint32_t code = 0;
  const void* address = nullptr;
};

class Exception {
 public:
  Exception(const char* message, const void* raiseAddress);
  virtual ~Exception() = default;
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;

  virtual const char* ClassName() const { return "Exception"; }
  const char* Message() const { return message_; }
  const void* RaiseAddress() const { return raiseAddress_; }
  void SetRaiseAddress(const void* address) { raiseAddress_ = address; }

 private:
  char message_[kMessageCapacity];
  const void* raiseAddress_;
};

// An I/O failure found by CheckIo.
class EInOutError : public Exception {
 public:
  EInOutError(std::int32_t errorCode, const void* raiseAddress);
  const char* ClassName() const override { return "EInOutError"; }
  std::int32_t ErrorCode() const { return errorCode_; }

 private:
  std::int32_t errorCode_;
};

// Memory exhausted. One object, made at start-up, so that raising it needs no memory.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory();
  const char* ClassName() const override { return "EOutOfMemory"; }
};

// The faults of the floating-point unit; each keeps the system's fault record.
class EFloatingPointFault : public Exception {
 public:
  EFloatingPointFault(const char* message, const FaultRecord& record);
  const FaultRecord& Record() const { return record_; }

 private:
  FaultRecord record_;
};

class EInvalidOp : public EFloatingPointFault {
 public:
  explicit EInvalidOp(const FaultRecord& record);
  const char* ClassName() const override { return "EInvalidOp"; }
};

class EZeroDivide : public EFloatingPointFault {
 public:
  explicit EZeroDivide(const FaultRecord& record);
  const char* ClassName() const override { return "EZeroDivide"; }
};

class EOverflow : public EFloatingPointFault {
 public:
  explicit EOverflow(const FaultRecord& record);
  const char* ClassName() const override { return "EOverflow"; }
};

}  // namespace console
