# Window-free logic of the widget toolkit's labels, value fields, dialogs, menus, lists and
# panels, with the widget clock. Included by uix/CMakeLists.txt.
file(GLOB brimla_uix_widgets_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/widgets_clock/*.cpp ${CMAKE_CURRENT_LIST_DIR}/widgets_clock/*.h
  ${CMAKE_CURRENT_LIST_DIR}/input/*.cpp ${CMAKE_CURRENT_LIST_DIR}/input/*.h
  ${CMAKE_CURRENT_LIST_DIR}/popup/*.cpp ${CMAKE_CURRENT_LIST_DIR}/popup/*.h
  ${CMAKE_CURRENT_LIST_DIR}/flyin/*.cpp ${CMAKE_CURRENT_LIST_DIR}/flyin/*.h
  ${CMAKE_CURRENT_LIST_DIR}/container/*.cpp ${CMAKE_CURRENT_LIST_DIR}/container/*.h
  ${CMAKE_CURRENT_LIST_DIR}/label/*.cpp ${CMAKE_CURRENT_LIST_DIR}/label/*.h
  ${CMAKE_CURRENT_LIST_DIR}/icons/*.cpp ${CMAKE_CURRENT_LIST_DIR}/icons/*.h)
