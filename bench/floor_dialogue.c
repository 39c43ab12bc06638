/* The least that a greeting dialogue of one short line costs: the prompt in one write, one read
 * of a 128-byte block, and the echo line in one write. Nothing else runs but the C start-up. */
#include <string.h>
#include <unistd.h>

int main(void) {
  static const char prompt[] = "Zadej pozdrav: ";
  static const char echo[] = "Zadany pozdrav je:";
  char block[128];
  char line[sizeof echo - 1 + sizeof block + 2];
  if (write(1, prompt, sizeof prompt - 1) < 0) return 1;
  const ssize_t got = read(0, block, sizeof block);
  if (got < 0) return 1;
  size_t length = 0;
  while (length < (size_t)got && block[length] != '\n') ++length;
  memcpy(line, echo, sizeof echo - 1);
  memcpy(line + sizeof echo - 1, block, length);
  memcpy(line + sizeof echo - 1 + length, "\r\n", 2);
  if (write(1, line, sizeof echo - 1 + length + 2) < 0) return 1;
  return 0;
}
