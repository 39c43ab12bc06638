# How a program is linked for WebAssembly, and the launcher that runs one under Node.js.
#
# A program is bin/<name>.wasm and its loader bin/<name>.js, a factory that a host (the web
# page's terminal, or Node.js through web/node/host.js) calls with its Module.consoleHost and
# the module's bytes (Module.wasmBinary). The host hands the program its standard streams
# (console/os/os_wasm.js); a read blocks until its bytes are there, in Node.js as a read of a
# descriptor does, and on the page in a Worker that waits on a buffer shared with the page.

set(CONSOLE_WASM_MEMORY_LIMIT 67108864 CACHE STRING
    "The most memory, in bytes, that a program's module may grow to; beyond it, a program ends with the out-of-memory report")

# The LLVM tool that names the source line of a report's code offset in bin/<name>.wasm.
set(CONSOLE_WASM_ADDR2LINE llvm-addr2line CACHE STRING
    "addr2line for WebAssembly modules (llvm-addr2line, which is llvm-symbolizer)")

# Runs a program's module under Node.js on this process's standard streams:
#   run/launch PROGRAM.wasm [ARGUMENTS...]
# The script is made from wasm/launch.sh.in, which says how it hands the streams over.
set(CONSOLE_WASM_LAUNCHER ${PROJECT_BINARY_DIR}/run/launch)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wasm/launch.sh.in ${CONSOLE_WASM_LAUNCHER} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)

function(link_wasm_program name)
  target_link_options(${name} PRIVATE
    # A factory, createConsoleProgram(Module), for a page (whose host runs it in a Worker) and
    # for Node.js alike.
    -sMODULARIZE=1
    -sEXPORT_NAME=createConsoleProgram
    -sENVIRONMENT=web,worker,node
    # The code as the compiler optimised it (-O2), without Binaryen's optimisation of the linked
    # module, which takes the source lines of calls it moves and inlines: a report's code offset
    # must lead to the failing statement's line.
    -O1
    # Memory grows up to the limit; an allocation beyond it fails, which the programs report.
    -sALLOW_MEMORY_GROWTH=1
    -sMAXIMUM_MEMORY=${CONSOLE_WASM_MEMORY_LIMIT}
    -sABORTING_MALLOC=0
    # The streams are the host's: no file system of Emscripten's own, and Node.js's exceptions
    # and exit left to the host.
    -sFILESYSTEM=0
    -sNODEJS_CATCH_EXIT=0
    -sNODEJS_CATCH_REJECTION=0)
endfunction()
