# Plants, for every layer of the program, a file that includes a header of
# each layer and compiles it with the include path the build gives that
# layer: it must compile where the layer may use the other (layers.cmake),
# and stop the compiler for want of the header where it may not.
#   cmake -DROOT=<source root> -DWORK=<scratch folder> -DCXX=<compiler>
#         -DCXX_FLAGS=<flag>|... -DLAYERS=<layer>|...
#         -DINCLUDES_<layer>=<folder>|... -P cmake/check_include_paths.cmake
# (lists joined by |; the build passes its own.)
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
string(REPLACE "|" ";" layers "${LAYERS}")
string(REPLACE "|" ";" flags "${CXX_FLAGS}")

# A header of each layer: the first of its folder.
foreach(layer IN LISTS layers)
  file(GLOB headers RELATIVE ${ROOT} ${ROOT}/${layer}/*.h)
  list(SORT headers)
  list(GET headers 0 header_${layer})
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(faults 0)
foreach(layer IN LISTS layers)
  string(REPLACE "|" ";" folders "${INCLUDES_${layer}}")
  set(include_flags)
  foreach(folder IN LISTS folders)
    list(APPEND include_flags -I${folder})
  endforeach()
  mardovex_layer_reach(reach ${layer})
  foreach(other IN LISTS layers)
    set(header ${header_${other}})
    set(planted ${WORK}/${layer}_includes_${other}.cpp)
    file(WRITE ${planted} "#include \"${header}\"\n")
    execute_process(COMMAND ${CXX} ${flags} ${include_flags} -fsyntax-only ${planted}
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(FIND "${out}" "${header}" named)
    if(other IN_LIST reach)
      if(code EQUAL 0)
        message("ok: ${layer} reaches ${header}")
      else()
        message("FAIL: ${layer} cannot include ${header}, which it may use:\n${out}")
        math(EXPR faults "${faults} + 1")
      endif()
    elseif(code EQUAL 0)
      message("FAIL: ${layer} includes ${header}, a layer it may not use, and compiles")
      math(EXPR faults "${faults} + 1")
    elseif(named EQUAL -1 OR NOT out MATCHES "No such file|not found")
      message("FAIL: ${layer} including ${header} fails, but not for want of the header:\n${out}")
      math(EXPR faults "${faults} + 1")
    else()
      message("ok: ${layer} cannot find ${header}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(faults)
  message(FATAL_ERROR "${faults} include path(s) wrong")
endif()
