# Installs the build into a fresh temporary prefix and starts the installed program
# through its command on the PATH with --version; checks the program folder's files,
# the freedesktop entry and the icon; the installed program must say what the built one
# says. Run by CTest: cmake -DBUILD_DIR=... -DWORK_DIR=... -DBUILD_PROGRAM=...
# -DVERSIONED_NAME=... -P check_install.cmake
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND "${BUILD_PROGRAM}" --version RESULT_VARIABLE rc OUTPUT_VARIABLE expected
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR NOT expected MATCHES "^tarlix [0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "the built program's --version gave (${rc}) '${expected}'")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}):\n${out}\n${err}")
endif()
file(GLOB libdirs LIST_DIRECTORIES true "${prefix}/lib*/tarlix")
list(LENGTH libdirs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "no program folder under ${prefix}/lib*/tarlix")
endif()
foreach(f tarlix "${VERSIONED_NAME}" tarlix-defaults.conf)
  if(NOT EXISTS "${libdirs}/${f}" OR IS_SYMLINK "${libdirs}/${f}")
    message(FATAL_ERROR "the program folder lacks the file ${f}")
  endif()
endforeach()
foreach(f share/applications/tarlix.desktop share/icons/hicolor/scalable/apps/tarlix.svg)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "missing ${f}")
  endif()
endforeach()
if(NOT IS_SYMLINK "${prefix}/bin/tarlix")
  message(FATAL_ERROR "bin/tarlix is not a link to the program")
endif()
set(ENV{PATH} "${prefix}/bin:$ENV{PATH}")
execute_process(COMMAND tarlix --version RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "installed tarlix --version gave (${rc}) '${out}' ${err}, expected '${expected}'")
endif()
execute_process(COMMAND "${libdirs}/${VERSIONED_NAME}" --version RESULT_VARIABLE rc OUTPUT_VARIABLE out
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "${VERSIONED_NAME} --version gave (${rc}) '${out}'")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "installed and started: ${out}")
