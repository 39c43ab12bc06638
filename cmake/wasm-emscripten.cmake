# Cross-builds the programs for WebAssembly with Debian's Emscripten (package emscripten), for a
# web page or Node.js. There is no x87: the extended format is computed in software. What CTest
# starts runs under Node.js.
#
# Emscripten's own tools run on Node.js and need Debian's node-acorn; a Node.js that is not
# Debian's finds it only through NODE_PATH=/usr/share/nodejs, which the wasm presets set.
set(CONSOLE_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Where Emscripten is installed")
# Emscripten calls itself a 32-bit x86 unless told otherwise; no x87 may be assumed here.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
# Node.js runs what the build and CTest start. Emscripten 3.1's loader fetches the module with
# fetch() wherever there is one, which Node.js 18 and later have and which takes no file path:
# without it the loader reads the file. (The programs' own launcher hands the module its bytes.)
find_program(CONSOLE_NODE_EXECUTABLE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CONSOLE_NODE_EXECUTABLE} --no-experimental-fetch)

include(${CONSOLE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# C++ exceptions carry every failure of the programs to the frame's catcher. Emscripten 3.1's
# C++ library predates std::bit_cast; its compiler has the builtin that the library's own is
# made of. (Set, not appended to: CMake reads a toolchain file more than once.)
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -include ${CMAKE_CURRENT_LIST_DIR}/wasm/std_bit_cast.h")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

