# The program must not load Qt Network at start, directly or through another
# library: only the HTTP module links it. Shown failing first on a program
# that does link it, so that a check that finds nothing proves something.
#   cmake -DPROGRAM=... -DLINKED=... -P no_network_check.cmake

function(network_libraries program out)
  file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${program}
       RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
  set(found)
  foreach(lib IN LISTS resolved unresolved)
    if(lib MATCHES "libQt6Network")
      list(APPEND found ${lib})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

network_libraries(${LINKED} linked)
if(NOT linked)
  message(FATAL_ERROR "the check found no Qt Network in ${LINKED}, which links it")
endif()
network_libraries(${PROGRAM} program)
if(program)
  message(FATAL_ERROR "${PROGRAM} loads Qt Network at start: ${program}")
endif()
