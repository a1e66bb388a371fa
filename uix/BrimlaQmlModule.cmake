# brimla_add_qml_module(<target> URI <Brimla.Name> [QML_FILES ...] [SOURCES ...] [RESOURCES ...]
#                       [LIBS ...] [IMPORTS ...] [DEPENDENCIES ...])
#
# One QML module per UI subsystem: a static library holding the C++ types (exposed with
# QML_ELEMENT) and the QML files, plus its static plugin target <target>plugin. Executables link
# the plugin targets and import them with Q_IMPORT_QML_PLUGIN (see uix/import_qml_plugins.h).
# Files live under qrc:/qt/qml/<Brimla/Name>/, which is on the engine's default import path.
function(brimla_add_qml_module target)
  cmake_parse_arguments(M "" "URI" "QML_FILES;SOURCES;RESOURCES;LIBS;IMPORTS;DEPENDENCIES" ${ARGN})
  string(REPLACE "." "/" uri_path "${M_URI}")
  qt_add_library(${target} STATIC)
  qt_add_qml_module(${target}
    URI ${M_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
    IMPORTS ${M_IMPORTS}
    # The C++ types build on Qt Quick's; tooling (qmllint, the compiler) needs their types.
    DEPENDENCIES QtQuick ${M_DEPENDENCIES}
    QML_FILES ${M_QML_FILES}
    SOURCES ${M_SOURCES}
    RESOURCES ${M_RESOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  # The generated type registrations include each header by its bare name.
  set(header_dirs "")
  foreach(src ${M_SOURCES})
    if(src MATCHES "\\.h$")
      get_filename_component(dir ${src} DIRECTORY)
      if(NOT IS_ABSOLUTE "${dir}")
        set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      endif()
      list(APPEND header_dirs ${dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES header_dirs)
  target_include_directories(${target} PRIVATE ${header_dirs})
  target_link_libraries(${target} PUBLIC ${M_LIBS})
endfunction()
