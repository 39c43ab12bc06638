/*
 * Folds errno values into fewer codes through one stateless switch, so causes that share a code
 * cannot be told apart afterwards.
 */
#include "console/os/errno_codes.h"

#include <cerrno>

#include "console/base/codes.h"

namespace console {

std::int32_t SystemCodeForErrno(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kFileAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNotEnoughMemory;
    case EINVAL:
      return kInvalidParameter;
    case ENOSPC:
    case EDQUOT:
      return kSystemDiskFull;
    case EFBIG:
      return kFileTooLarge;
    case EPIPE:
      return kPipeBeingClosed;
    case EIO:
      return kDeviceIoError;
    // An errno of 0 lands here too, so callers translate only after a failed call, as Read and
    // Write do on a negative count.
    default:
      return kGeneralFailure;
  }
}

}  // namespace console
