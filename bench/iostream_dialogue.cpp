// The greeting dialogue as it is usually written with the C++ streams: the prompt flushed, the
// line read with getline, the echo line flushed.
#include <iostream>
#include <string>

int main() {
  std::string greeting;
  std::cout << "Zadej pozdrav: " << std::flush;
  std::getline(std::cin, greeting);
  std::cout << "Zadany pozdrav je:" << greeting << "\r\n" << std::flush;
  return 0;
}
