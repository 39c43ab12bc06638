// The errno values of the C library into the system codes of the I/O failure, the one table of
// the POSIX and the WebAssembly layers.
#include "console/os/errno_codes.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(SystemCodeForErrno, TranslatesIntoTheSystemCodesOfTheSameMeaning) {
  struct Case {
    int error;
    std::int32_t code;
  };
  const Case cases[] = {
      {ENOENT, 2},   {EMFILE, 4},      {ENFILE, 4}, {EACCES, 5},  {EPERM, 5},    {EROFS, 5},
      {EISDIR, 5},   {EBADF, 6},       {ENOMEM, 8}, {EINVAL, 87}, {ENOSPC, 112}, {EDQUOT, 112},
      {EFBIG, 223},  {EPIPE, 232},     {EIO, 1117}, {EAGAIN, 31}, {EINTR, 31},   {ENOTTY, 31},
      {EISCONN, 31}, {ECONNRESET, 31}, {0, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::SystemCodeForErrno(c.error), c.code) << "errno " << c.error;
  }
}

}  // namespace
