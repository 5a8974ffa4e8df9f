# The simple controls: title bar, label, button, text button and picture box. They stand on
# the control base and window host, so a build of the drawing layer alone leaves them out.
if(VORU_DRAW_ONLY)
  return()
endif()
target_sources(voru_ui_base PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/title_bar.cpp
)
# The toolkit's start registers the title bar with the window hosts.
target_compile_definitions(voru_ui_base PRIVATE VORU_UI_CONTROLS=1)
