# The program's own options answer without a window system: each case runs the built
# program with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset (a program that made a
# window there would abort) and checks the exit code, what it printed and that it printed
# nothing on stderr. Run by CTest: cmake -DBUILD_PROGRAM=... -P check_options.cmake
set(usage_lines
    "^Usage: tarlix \\[--help \\| --version\\]\n"
    "\n  -h, --help     print this help and end\n"
    "\n      --version  print the tool version and end\n")
set(version_line "^tarlix [0-9]+\\.[0-9]+\\.[0-9]+\n$")

# name | arguments (comma-separated) | what the output must show
set(cases
    "help|--help|usage"
    "short help|-h|usage"
    "version|--version|version"
    "the first option decides: help|--help,--version|usage"
    "the first option decides: version|--version,--help|version")

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 arguments)
  list(GET fields 2 expected)
  string(REPLACE "," ";" arguments "${arguments}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          --unset=QT_QPA_PLATFORM "${BUILD_PROGRAM}" ${arguments}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc STREQUAL "0" OR NOT err STREQUAL "")
    message(FATAL_ERROR "${name}: exit (${rc}), stderr '${err}', stdout '${out}'")
  endif()
  if(expected STREQUAL "usage")
    foreach(line IN LISTS usage_lines)
      if(NOT out MATCHES "${line}")
        message(FATAL_ERROR "${name}: the usage lacks '${line}':\n${out}")
      endif()
    endforeach()
  elseif(NOT out MATCHES "${version_line}")
    message(FATAL_ERROR "${name}: not the version line: '${out}'")
  endif()
  message(STATUS "${name}: ok")
endforeach()
