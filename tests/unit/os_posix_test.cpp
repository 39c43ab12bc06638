// The POSIX operating-system layer on its own: the program's module and file name, and the
// kernel's mark on the path of a removed program file.
#include "console/os/os_posix.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/os/os_layer.h"

namespace {

// The program's own code lies in a module named as the program file, which glibc also knows
// from the command line that started this test.
TEST(SystemModules, TheProgramIsItsOwnModule) {
  const console::CodeModule module =
      console::Os().moduleOf(reinterpret_cast<const void*>(&console::FileNameAlone));
  ASSERT_TRUE(module.found);
  EXPECT_STREQ(module.fileName, program_invocation_short_name);
  EXPECT_STREQ(console::Os().programFileName(), program_invocation_short_name);
  EXPECT_LT(module.base, reinterpret_cast<std::uintptr_t>(&console::FileNameAlone));
  EXPECT_FALSE(console::Os().moduleOf(nullptr).found);
}

TEST(SystemModules, FileNameAlone) {
  EXPECT_STREQ(console::FileNameAlone("/usr/bin/spherevar"), "spherevar");
  EXPECT_STREQ(console::FileNameAlone("spherevar"), "spherevar");
  EXPECT_STREQ(console::FileNameAlone("/a b/c (deleted)"), "c (deleted)");
}

// The mark comes off only where the marked path does not exist: a file that is really named
// so keeps its name.
TEST(SystemModules, DeletedMarkComesOffARemovedFile) {
  char removed[] = "/nonexistent-folder/spherevar (deleted)";
  console::RemoveDeletedMark(removed);
  EXPECT_STREQ(removed, "/nonexistent-folder/spherevar");

  const std::string existing = testing::TempDir() + "real (deleted)";
  FILE* file = std::fopen(existing.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  std::string kept = existing;
  console::RemoveDeletedMark(kept.data());
  EXPECT_STREQ(kept.c_str(), existing.c_str());
  std::remove(existing.c_str());

  char plain[] = "/usr/bin/meancalc";
  console::RemoveDeletedMark(plain);
  EXPECT_STREQ(plain, "/usr/bin/meancalc");
  char onlyMark[] = " (deleted)";
  console::RemoveDeletedMark(onlyMark);
  EXPECT_STREQ(onlyMark, " (deleted)");
}

}  // namespace
