# The program must not load Qt Network at start, directly or through another
# library: only the HTTP module links it; nor libcurl, which only the SMTP
# module links. Shown failing first on a program or module that does link
# it, so that a check that finds nothing proves something.
#   cmake -DPROGRAM=... -DLINKED=... [-DPATTERN=libcurl] -P no_network_check.cmake
# PATTERN names the library looked for (Qt Network by default).

if(NOT PATTERN)
  set(PATTERN "libQt6Network")
endif()

function(pattern_libraries file out)
  if(file MATCHES "\\.so$")
    file(GET_RUNTIME_DEPENDENCIES MODULES ${file}
         RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
  else()
    file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${file}
         RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
  endif()
  set(found)
  foreach(lib IN LISTS resolved unresolved)
    if(lib MATCHES "${PATTERN}")
      list(APPEND found ${lib})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

pattern_libraries(${LINKED} linked)
if(NOT linked)
  message(FATAL_ERROR "the check found no ${PATTERN} in ${LINKED}, which links it")
endif()
pattern_libraries(${PROGRAM} program)
if(program)
  message(FATAL_ERROR "${PROGRAM} loads ${PATTERN} at start: ${program}")
endif()
