# counted_library.cmake: counted_library(), a static library of the product and NAME_counted,
# its twin that the test programs link.
#
#   counted_library(NAME SOURCES file... [PUBLIC target...] [PRIVATE target...])
#
# Both take their headers from the folder they are made in. In the Windows build the twin is
# compiled apart over platform_counted, whose heap and file calls are counted, and links the twin
# of each library it names that has one; so the tests count what the code takes and gives back,
# and the shipped DLL and tavimor-host.exe, built from NAME, make the system's calls uncounted.
# Natively, where the platform layer always counts, the twin is NAME itself.
function(counted_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  if(NOT WIN32)
    add_library(${name}_counted ALIAS ${name})
    return()
  endif()
  foreach(scope PUBLIC PRIVATE)
    set(twins_${scope} "")
    foreach(library IN LISTS L_${scope})
      if(TARGET ${library}_counted)
        list(APPEND twins_${scope} ${library}_counted)
      else()
        list(APPEND twins_${scope} ${library})
      endif()
    endforeach()
  endforeach()
  add_library(${name}_counted STATIC EXCLUDE_FROM_ALL ${L_SOURCES})
  target_include_directories(${name}_counted PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_counted PUBLIC ${twins_PUBLIC} PRIVATE ${twins_PRIVATE})
endfunction()
