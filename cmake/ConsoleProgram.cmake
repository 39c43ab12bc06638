include(${CMAKE_CURRENT_LIST_DIR}/StaticCxxRuntime.cmake)

# The rule that builds one of the programs: its main block in main.cpp, linked with the
# console-dialogue library and the programs' memory manager check, into bin/ of the build.
function(add_console_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE console console_allocator)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  link_cxx_runtime_statically(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A program of a cross build also gets a launcher, run/<name>, that starts it under the
  # emulator (wine for Windows programs), for the tests that run it by its name and for a user.
  # The launcher is written when the generator runs, into launchers/, and put into run/ once
  # the program is built: run/ holds a launcher for each program that exists and for no other.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(command)
    foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR ITEMS "$<TARGET_FILE:${name}>")
      string(APPEND command "'${word}' ")
    endforeach()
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
