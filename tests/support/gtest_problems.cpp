// In a GoogleTest program, a problem of the calls made on the fake operating-system layer fails
// the running test instead of aborting the program.
#include <gtest/gtest.h>

#include "tests/support/fake_os.h"

namespace console_test {
namespace {

void FailTheTest(const std::string& problem) { ADD_FAILURE() << problem; }

const bool kInstalled = [] {
  SetProblemHandler(FailTheTest);
  return true;
}();

}  // namespace
}  // namespace console_test
