# Shows that an #include reaching a layer above stops the build.
#
# A name from an include folder: plants, for every layer of the program, a
# file that includes a header of each layer and compiles it with the include
# path the build gives that layer: it must compile where the layer may use
# the other (layers.cmake), and stop the compiler for want of the header where
# it may not.
#
# A name relative to the including file's folder, which the compiler finds
# whatever the include path: in a copy of the source tree, appends to a file
# of every layer (tests and benchmarks too) a relative include of a header of
# each program layer. The layers' check must refuse, by file and line, those
# that reach a layer the file may not use and no other; those it may use
# compile; and a build of the copy stops at the check before it compiles.
#   cmake -DROOT=<source root> -DWORK=<scratch folder> -DCXX=<compiler>
#         -DCC=<C compiler> -DGENERATOR=<CMake generator>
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

# fault(TEXT): reports a hole or a wrong refusal, and counts it.
function(fault text)
  message("FAIL: ${text}")
  math(EXPR faults "${faults} + 1")
  set(faults ${faults} PARENT_SCOPE)
endfunction()

# compile(LAYER FILE TEXT): writes TEXT into FILE and compiles it with the
# include path of LAYER; sets code and out.
function(compile layer file text)
  file(WRITE ${file} "${text}")
  execute_process(COMMAND ${CXX} ${flags} ${include_flags_${layer}} -fsyntax-only ${file}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(code ${result} PARENT_SCOPE)
  set(out "${output}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS layers)
  string(REPLACE "|" ";" folders "${INCLUDES_${layer}}")
  set(include_flags_${layer})
  foreach(folder IN LISTS folders)
    list(APPEND include_flags_${layer} -I${folder})
  endforeach()
  mardovex_layer_reach(reach ${layer})
  foreach(other IN LISTS layers)
    set(header ${header_${other}})
    compile(${layer} ${WORK}/${layer}_includes_${other}.cpp "#include \"${header}\"\n")
    string(FIND "${out}" "${header}" named)
    if(other IN_LIST reach)
      if(code EQUAL 0)
        message("ok: ${layer} reaches ${header}")
      else()
        fault("${layer} cannot include ${header}, which it may use:\n${out}")
      endif()
    elseif(code EQUAL 0)
      fault("${layer} includes ${header}, a layer it may not use, and compiles")
    elseif(named EQUAL -1 OR NOT out MATCHES "No such file|not found")
      fault("${layer} including ${header} fails, but not for want of the header:\n${out}")
    else()
      message("ok: ${layer} cannot find ${header}")
    endif()
  endforeach()
endforeach()

# ---- relative names ----------------------------------------------------------
# The copy links to the files of the source tree, so that a header reached by
# a relative name and through the include path is one file; only the files
# planted in are copies.
set(tree ${WORK}/tree)
mardovex_layered_files(files ${ROOT})
foreach(file IN LISTS files ITEMS CMakeLists.txt cmake/layers.cmake cmake/check_layers.cmake)
  get_filename_component(dir ${tree}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${ROOT}/${file} ${tree}/${file} SYMBOLIC)
endforeach()
mardovex_sort_into_layers(${ROOT} unlayered)

# Each planted line: FILE:LINE, sorted by whether the check must refuse it.
set(refused)
set(passed)
foreach(layer IN LISTS MARDOVEX_LAYERS)
  set(sources ${LAYER_${layer}_SOURCES})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(GET sources 0 file)
  file(REMOVE ${tree}/${file})
  file(COPY_FILE ${ROOT}/${file} ${tree}/${file})
  get_filename_component(dir ${tree}/${file} DIRECTORY)
  file(READ ${tree}/${file} content)
  string(REGEX MATCHALL "\n" breaks "${content}")
  list(LENGTH breaks line_number)
  if(NOT content MATCHES "\n$")
    file(APPEND ${tree}/${file} "\n")
    math(EXPR line_number "${line_number} + 1")
  endif()
  mardovex_layer_reach(reach ${layer})
  set(allowed_includes)
  foreach(other IN LISTS layers)
    file(RELATIVE_PATH name ${dir} ${tree}/${header_${other}})
    if(NOT name MATCHES "^\\.\\./")
      set(name ./${name})
    endif()
    file(APPEND ${tree}/${file} "#include \"${name}\"\n")
    math(EXPR line_number "${line_number} + 1")
    if(other IN_LIST reach)
      list(APPEND passed ${file}:${line_number})
      string(APPEND allowed_includes "#include \"${name}\"\n")
    else()
      list(APPEND refused ${file}:${line_number})
    endif()
  endforeach()
  # Those the layer may use compile beside the file, with its include path.
  if(layer IN_LIST layers)
    compile(${layer} ${dir}/relative_includes_of_${layer}.cpp "${allowed_includes}")
    if(code EQUAL 0)
      message("ok: ${layer} compiles its relative includes of the layers it uses")
    else()
      fault("${layer} cannot compile relative includes of the layers it uses:\n${out}")
    endif()
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${tree}/cmake/check_layers.cmake
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
foreach(place IN LISTS refused passed)
  string(FIND "${out}" "${place}: " at)
  if(place IN_LIST refused AND at EQUAL -1)
    fault("the layers' check does not refuse the relative include at ${place}:\n${out}")
  elseif(place IN_LIST passed AND NOT at EQUAL -1)
    fault("the layers' check refuses the relative include at ${place}, \
of a layer its file uses:\n${out}")
  endif()
endforeach()
list(LENGTH refused refused_count)
list(LENGTH passed passed_count)
message("ok: the layers' check refuses ${refused_count} relative includes, passes ${passed_count}")

# The build runs that check before it compiles a layer.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${WORK}/build -G ${GENERATOR}
                        -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
                        -DBUILD_TESTING=OFF -DMARDOVEX_BENCH=OFF
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  fault("the copy of the tree does not configure:\n${out}")
else()
  list(GET refused 0 place)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --target mardovex_numerics
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(FIND "${out}" "${place}: " at)
  if(code EQUAL 0 OR at EQUAL -1 OR out MATCHES "Building CXX")
    fault("the build does not stop at the relative include at ${place} \
before it compiles:\n${out}")
  else()
    message("ok: the build stops at ${place} before it compiles")
  endif()
endif()

file(REMOVE_RECURSE ${WORK})
if(faults)
  message(FATAL_ERROR "${faults} hole(s) or wrong refusal(s) in the layers' fence")
endif()
