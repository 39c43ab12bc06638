/* The least that reading an input costs: the whole of standard input in reads of 128 bytes,
 * and nothing done with the bytes. */
#include <unistd.h>

int main(void) {
  char block[128];
  ssize_t got;
  while ((got = read(0, block, sizeof block)) > 0) {
  }
  return got < 0;
}
