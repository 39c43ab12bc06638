include(${CMAKE_CURRENT_LIST_DIR}/ConsoleAddProgram.cmake)
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WasmProgram.cmake)
endif()

# One of this project's own programs: its main block in main.cpp, built by console_add_program
# (ConsoleAddProgram.cmake, the rule the installed CMake package gives every program), put into
# bin/ of the build and installed with the programs.
function(add_project_program name)
  console_add_program(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  # A program of a cross build also gets a launcher, run/<name>, that starts it under the
  # emulator (wine for Windows programs, Node.js for WebAssembly modules, qemu), or directly
  # where this machine runs the target's code, for the tests that run it by its name and for a
  # user. The launcher is written when the generator runs, into
  # launchers/, and put into run/ once the program is built: run/ holds a launcher for each
  # program that exists and for no other.
  set(command)
  if(EMSCRIPTEN)
    # bin/<name>.wasm with its loader bin/<name>.js, run by the launcher under Node.js.
    link_wasm_program(${name})
    set(command "'${CONSOLE_WASM_LAUNCHER}' '${PROJECT_BINARY_DIR}/bin/${name}.wasm' ")
  elseif(CMAKE_CROSSCOMPILING)
    # Under the emulator, or directly where this machine runs the target's code (no emulator).
    foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR ITEMS "$<TARGET_FILE:${name}>")
      string(APPEND command "'${word}' ")
    endforeach()
  endif()
  if(command)
    set(launcher ${PROJECT_BINARY_DIR}/launchers/${name})
    file(GENERATE OUTPUT ${launcher}
         CONTENT "#!/bin/sh\nexec ${command}\"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
    add_custom_command(TARGET ${name} POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/run
                       COMMAND ${CMAKE_COMMAND} -E copy ${launcher} ${PROJECT_BINARY_DIR}/run/${name}
                       VERBATIM)
  endif()
endfunction()
