# The simple controls (title bar, label, button, text button, picture box) on real windows
# under Wine.
if(VORU_DRAW_ONLY)
  return()
endif()
voru_add_test(ui_controls_tests
  SOURCES
    draw_test_main.cpp
    button_test.cpp
    text_button_test.cpp
    label_test.cpp
    picture_test.cpp
    title_bar_test.cpp
  LIBS voru_ui_base)

# Picture fixtures made with ImageMagick: a three-frame GIF (red, blue, lime shown for 10, 20
# and 30 hundredths of a second), a one-frame GIF, and two square icons.
set(controls_fixtures ${CMAKE_BINARY_DIR}/bin/fixtures/controls)
set(controls_fixture_files
  ${controls_fixtures}/three_frames.gif ${controls_fixtures}/one_frame.gif
  ${controls_fixtures}/icon16.png ${controls_fixtures}/icon64.png)
add_custom_command(
  OUTPUT ${controls_fixture_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${controls_fixtures}
  COMMAND convert -size 6x6 -delay 10 xc:red -delay 20 xc:blue -delay 30 xc:lime -loop 0
          ${controls_fixtures}/three_frames.gif
  COMMAND convert -size 6x6 xc:red ${controls_fixtures}/one_frame.gif
  COMMAND convert -size 16x16 "xc:#2070E0" PNG32:${controls_fixtures}/icon16.png
  COMMAND convert -size 64x64 "xc:#E07020" PNG32:${controls_fixtures}/icon64.png
  COMMENT "Making the picture fixtures of the control tests"
  VERBATIM)
add_custom_target(ui_controls_fixtures DEPENDS ${controls_fixture_files})
add_dependencies(ui_controls_tests ui_controls_fixtures)
