# voru_delay_loaded(name): an imported target `delayed_<name>` that links the system library
# <name>.dll so that the DLL is loaded at the first call of one of its functions instead of at
# the program's start. Libraries the first screen never needs (the Internet client, the
# certificate and trust checks, the file dialogs) are linked this way, so the program's start
# does not pay for loading them.
#
# The delay-load import library is made at configure time by dlltool (--output-delaylib) from
# a module definition that lists every function of the toolchain's own import library of the
# DLL; the toolchain's runtime brings the loader helper (__delayLoadHelper2). A DLL linked this
# way must be a system DLL that every supported Windows has: a missing one would end the
# program at its first call. Only functions can be delay-loaded, never exported data.
function(voru_delay_loaded name)
  set(target delayed_${name})
  if(TARGET ${target})
    return()
  endif()
  find_library(VORU_IMPORT_LIBRARY_${name} NAMES lib${name}.a ${name})
  if(NOT VORU_IMPORT_LIBRARY_${name} OR NOT CMAKE_NM OR NOT CMAKE_DLLTOOL)
    message(FATAL_ERROR "cannot make the delay-load library of ${name}.dll: import library, nm or dlltool missing")
  endif()
  set(folder ${CMAKE_BINARY_DIR}/delay_load)
  set(def ${folder}/${name}.def)
  set(library ${folder}/libdelayed_${name}.a)
  if(NOT EXISTS ${library} OR ${VORU_IMPORT_LIBRARY_${name}} IS_NEWER_THAN ${library})
    file(MAKE_DIRECTORY ${folder})
    execute_process(COMMAND ${CMAKE_NM} --defined-only ${VORU_IMPORT_LIBRARY_${name}}
                    OUTPUT_VARIABLE symbols RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      message(FATAL_ERROR "nm cannot read ${VORU_IMPORT_LIBRARY_${name}}")
    endif()
    # Each imported function has its pointer `__imp_<name>` in the import library.
    string(REGEX MATCHALL "[^\n]* I __imp_[^\n]*" lines "${symbols}")
    set(exports "")
    foreach(line ${lines})
      string(REGEX REPLACE ".* I __imp_" "" function "${line}")
      string(STRIP "${function}" function)
      list(APPEND exports "${function}")
    endforeach()
    list(REMOVE_DUPLICATES exports)
    list(LENGTH exports count)
    if(count EQUAL 0)
      message(FATAL_ERROR "no functions found in ${VORU_IMPORT_LIBRARY_${name}}")
    endif()
    list(JOIN exports "\n  " body)
    file(WRITE ${def} "LIBRARY ${name}.dll\nEXPORTS\n  ${body}\n")
    execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname ${name}.dll
                            --output-delaylib ${library}
                    RESULT_VARIABLE failed ERROR_VARIABLE problem)
    if(failed)
      message(FATAL_ERROR "dlltool cannot make ${library}: ${problem}")
    endif()
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${library})
endfunction()
