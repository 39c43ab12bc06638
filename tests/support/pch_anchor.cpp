// The program that the test programs' precompiled header is built with (tests/CMakeLists.txt);
// it is never run.
int main() { return 0; }
