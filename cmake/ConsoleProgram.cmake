include(${CMAKE_CURRENT_LIST_DIR}/StaticCxxRuntime.cmake)
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WasmProgram.cmake)
endif()

# The rule that builds one of the programs: its main block in main.cpp, linked with the
# console-dialogue library and the programs' memory manager check, into bin/ of the build.
function(add_console_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE console console_allocator)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  link_cxx_runtime_statically(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(EMSCRIPTEN)
    # bin/<name>.wasm with its loader bin/<name>.js, and run/<name>, which runs it under Node.js.
    link_wasm_program(${name})
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/run/${name}
         CONTENT "#!/bin/sh\nexec '${CONSOLE_WASM_LAUNCHER}' '${PROJECT_BINARY_DIR}/bin/${name}.wasm' \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
  # A program of a cross build also gets a launcher, run/<name>, that starts it under the
  # emulator (wine for Windows programs), for the tests that run it by its name and for a user.
  elseif(CMAKE_CROSSCOMPILING_EMULATOR)
    set(command)
    foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR ITEMS "$<TARGET_FILE:${name}>")
      string(APPEND command "'${word}' ")
    endforeach()
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/run/${name}
         CONTENT "#!/bin/sh\nexec ${command}\"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
  endif()
endfunction()
