# brimla_add_test(<name> SOURCES <files...> LIBS <targets...> LABEL <subsystem> [GUI] [CLIPBOARD] [TIMEOUT <s>])
#
# Registers one Qt Test executable with ctest. GUI tests render and run under the
# X server that scripts/test.sh provides (xvfb-run); the others run offscreen.
function(brimla_add_test name)
  cmake_parse_arguments(T "GUI;CLIPBOARD" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    BRIMLA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BRIMLA_BASE_DIR="${BRIMLA_BASE_DIR}"
    BRIMLA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT})
  if(NOT T_GUI)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  # GUI tests share one X server under xvfb-run, and with it one clipboard: tests that write
  # and read the clipboard take turns.
  if(T_CLIPBOARD)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x_clipboard)
  endif()
endfunction()
