/* The least that echoing an input costs: the whole of standard input in reads of 128 bytes,
 * each block written out as it came, in one write of at most 128 bytes. */
#include <unistd.h>

int main(void) {
  char block[128];
  ssize_t got;
  while ((got = read(0, block, sizeof block)) > 0) {
    if (write(1, block, (size_t)got) != got) return 1;
  }
  return got < 0;
}
