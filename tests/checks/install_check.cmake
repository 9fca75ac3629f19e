# Installs the build into a fresh folder and checks what a desktop needs of
# it: the desktop entry names an icon, and that icon is installed in the
# hicolor theme at each size shipped, as a PNG of that size.
#   cmake -DBUILD=... -DPREFIX=... -P install_check.cmake

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "install failed: ${errors}")
endif()

set(entry ${PREFIX}/share/applications/qel.desktop)
if(NOT EXISTS ${entry})
  message(FATAL_ERROR "no desktop entry at ${entry}")
endif()
file(STRINGS ${entry} icons REGEX "^Icon=")
list(LENGTH icons count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the desktop entry has ${count} Icon= lines")
endif()
string(REGEX REPLACE "^Icon=" "" icon "${icons}")
if(icon STREQUAL "" OR icon MATCHES "/")
  message(FATAL_ERROR "the desktop entry's icon \"${icon}\" is not a theme icon name")
endif()

foreach(size 16 32)
  set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${icon}.png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "no ${size}x${size} icon at ${png}")
  endif()
  # A PNG's width and height stand at bytes 16-23 of its header.
  file(READ ${png} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR w "0x${width}")
  math(EXPR h "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "${png} is not a ${size}x${size} PNG (${w}x${h})")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
