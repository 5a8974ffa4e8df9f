# The control base, the window host and the control services (timers, cross-fades, tooltip).
target_sources(voru_ui_base PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control_timers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cross_fade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/title_bar_seam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tooltip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_paint.cpp
)
target_link_libraries(voru_ui_base PUBLIC shell32)
