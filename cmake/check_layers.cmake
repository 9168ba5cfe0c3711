# Refuses every #include that reaches into a layer its file may not use, and
# every C++ file that belongs to no layer (the layers: layers.cmake). An
# include is judged by the file it reaches, so a name relative to the
# including file's folder ("../text/failure.h"), which the include paths
# cannot stop, is refused here.
#   cmake -DROOT=<source root> -P cmake/check_layers.cmake
# (scripts/check-layers runs it on its own source tree; the build runs it
# before it compiles a layer.)
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

# refuse(FILE LINE MESSAGE): reports MESSAGE at the line of FILE (a path from
# ROOT) that reads LINE, as a compiler would, and counts the fault.
function(refuse file line message)
  file(READ ${ROOT}/${file} content)
  string(FIND "\n${content}\n" "\n${line}\n" at)
  if(at EQUAL -1)  # a line that ends in a carriage return
    string(FIND "\n${content}" "\n${line}" at)
  endif()
  math(EXPR at "${at} + 1")  # up to the line's own start
  string(SUBSTRING "\n${content}" 0 ${at} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks number)
  message("${file}:${number}: ${message}")
  math(EXPR faults "${faults} + 1")
  set(faults ${faults} PARENT_SCOPE)
endfunction()

set(faults 0)
mardovex_sort_into_layers(${ROOT} unlayered)
foreach(file IN LISTS unlayered)
  message("${file}: in no layer (add it to a list in cmake/layers.cmake)")
  math(EXPR faults "${faults} + 1")
endforeach()
set(files ${unlayered})
foreach(layer IN LISTS MARDOVEX_LAYERS)
  mardovex_layer_reach(reach ${layer})
  list(APPEND files ${LAYER_${layer}_SOURCES})
  foreach(file IN LISTS LAYER_${layer}_SOURCES)
    get_filename_component(dir ${ROOT}/${file} DIRECTORY)
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" name "${line}")
      # As the compiler looks: a quoted name beside the including file first,
      # then from the source root. Names found in neither are system headers.
      set(target "")
      if(line MATCHES "include[ \t]*\"" AND EXISTS ${dir}/${name})
        get_filename_component(target ${dir}/${name} ABSOLUTE)
      elseif(EXISTS ${ROOT}/${name})
        get_filename_component(target ${ROOT}/${name} ABSOLUTE)
      elseif(line MATCHES "include[ \t]*\"")
        refuse(${file} "${line}" "#include \"${name}\" names no file of the source tree")
        continue()
      endif()
      if(NOT target)
        continue()
      endif()
      file(RELATIVE_PATH target ${ROOT} ${target})
      mardovex_layer_of(target_layer ${target})
      if(NOT target_layer)
        refuse(${file} "${line}" "#include \"${name}\" reaches ${target}, which is in no layer")
      elseif(NOT target_layer IN_LIST reach)
        list(JOIN reach ", " allowed)
        refuse(${file} "${line}"
               "layer ${layer} may not include ${target} of layer ${target_layer} (only ${allowed})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "${faults} include(s) or file(s) against the layers")
endif()
list(LENGTH files count)
message("layers: ${count} files checked, every include within its layers")
