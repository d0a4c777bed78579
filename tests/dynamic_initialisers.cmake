# Fails unless exactly one of the given object files runs code before main,
# and that one is the registrar with a single initialiser: every other table
# and global of the program must be built by the compiler.
#
#   cmake -DREADELF=<readelf> -DREGISTRAR=<object> -DOBJECTS=<object;...> -P dynamic_initialisers.cmake
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${READELF} -S -W ${object} OUTPUT_VARIABLE sections RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot read the sections of ${object}")
  endif()
  set(entries 0)
  # The sections themselves (with any priority suffix), not their relocations.
  string(REGEX MATCHALL "\\] +\\.(init_array|ctors)(\\.[0-9]+)? [^\n]*" lines "${sections}")
  foreach(line IN LISTS lines)
    # name, type, address, offset, size, entry size
    if(NOT line MATCHES "^\\] +[.a-z_0-9]+ +[A-Z_]+ +[0-9a-f]+ +[0-9a-f]+ +([0-9a-f]+) +([0-9a-f]+)")
      message(FATAL_ERROR "unexpected section line in ${object}: ${line}")
    endif()
    math(EXPR size "0x${CMAKE_MATCH_1}")
    math(EXPR width "0x${CMAKE_MATCH_2}")
    if(width EQUAL 0)
      set(width 8)
    endif()
    math(EXPR entries "${entries} + ${size} / ${width}")
  endforeach()
  if(object STREQUAL REGISTRAR)
    if(NOT entries EQUAL 1)
      message(FATAL_ERROR "the registrar has ${entries} dynamic initialisers, not one")
    endif()
  elseif(entries GREATER 0)
    message(FATAL_ERROR "${object} has ${entries} dynamic initialiser(s); only the registrar may run before main")
  endif()
endforeach()
list(LENGTH OBJECTS count)
message(STATUS "${count} objects: the registrar is the only dynamic initialiser")
