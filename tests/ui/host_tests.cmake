# Control base, window host, timers, cross-fades and tooltip: real windows under Wine.
voru_add_test(ui_host_tests
  SOURCES
    draw_test_main.cpp
    control_geometry_test.cpp
    control_display_list_test.cpp
    control_events_test.cpp
    window_host_test.cpp
    timer_services_test.cpp
  LIBS voru_ui_base)
