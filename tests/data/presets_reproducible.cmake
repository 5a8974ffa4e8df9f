# Runs res/presets/make_presets.py into a fresh folder and compares what it writes with the
# committed list files byte for byte:
#   cmake -DPYTHON=<python3> -DPRESETS=<res/presets> -DOUT=<scratch folder> -P presets_reproducible.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${PYTHON}" "${PRESETS}/make_presets.py" "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make_presets.py failed: ${result}")
endif()
foreach(name I_WebCategorize.Dat I_Installed.dat)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${name}" "${PRESETS}/${name}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${name}: the script's output differs from the committed file")
  endif()
  message(STATUS "${name}: the same bytes")
endforeach()
file(REMOVE_RECURSE "${OUT}")
