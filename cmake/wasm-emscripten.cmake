# Cross-builds the programs for WebAssembly with Debian's Emscripten (package emscripten), for a
# web page or Node.js. There is no x87: the extended format is computed in software. What CTest
# starts runs under Node.js.
#
# Emscripten's own tools run on Node.js and need Debian's node-acorn; a Node.js that is not
# Debian's finds it only through NODE_PATH=/usr/share/nodejs, which the wasm presets set.
set(CONSOLE_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Where Emscripten is installed")
# Emscripten calls itself a 32-bit x86 unless told otherwise; no x87 may be assumed here.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
include(${CONSOLE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# C++ exceptions carry every failure of the programs to the frame's catcher.
string(APPEND CMAKE_CXX_FLAGS_INIT " -fexceptions")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -fexceptions")
# Emscripten 3.1's C++ library predates std::bit_cast; its compiler has the builtin it is made of.
string(APPEND CMAKE_CXX_FLAGS_INIT " -include ${CMAKE_CURRENT_LIST_DIR}/wasm/std_bit_cast.h")

# Node.js runs what the build and CTest start.
find_program(CONSOLE_NODE_EXECUTABLE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CONSOLE_NODE_EXECUTABLE})
