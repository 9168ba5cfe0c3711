# The layers of the program, of its tests and of its benchmarks, lowest
# first. Each layer names its files (paths from the source root; * stands
# for any name within one folder, so a folder/* is the whole folder) and the
# layers whose headers it may include; a layer may also include whatever
# those layers may include. A file belongs to the first layer whose list
# matches it, and every C++ file must belong to one.
#
# The build makes one library of each program layer (mardovex_NAME) from
# these lists and links it to the layers it uses. Each program layer is one
# folder, and a layer's include path holds only its own folder and those of
# the layers it links, so an #include that names a layer above stops the
# compiler. One relative to the including file's folder gets past the include
# path; the layers' check (check_layers.cmake), which the build runs before it
# compiles, refuses both, in the tests and benchmarks too.

set(MARDOVEX_LAYERS
  numerics text window front_ends calculation app
  test_numerics test_text test_window test_front_ends test_calculation
  test_x11_programs test_programs
  bench_numerics bench_text bench_calculation)

# ---- the program ------------------------------------------------------------

# Pure routines on arrays: no file, console or window.
set(LAYER_numerics_USES)
set(LAYER_numerics_FILES numerics/*)

# Text records: fixed layouts, free format out and in, number forms, the
# file unit with the temporary files of its writes (and the process's
# signals that remove them), and the failures they raise.
set(LAYER_text_USES)
set(LAYER_text_FILES text/*)

# The window model: framebuffer, console text, drawing, fonts (FreeType,
# fontconfig), PNG pictures (libpng). Deterministic: no clock, no display.
set(LAYER_window_USES text)
set(LAYER_window_FILES window/*)

# The front ends that show the window model (the terminal; the desktop
# window through SDL2), the clock, the only contact with real time, and the
# lock of the case folder, which reports on the window.
set(LAYER_front_ends_USES window)
set(LAYER_front_ends_FILES front_ends/*)

# The main program and its stages.
set(LAYER_calculation_USES numerics window)
set(LAYER_calculation_FILES calculation/*)

# The process: a window on a front end, the main program on it.
set(LAYER_app_USES calculation front_ends)
set(LAYER_app_FILES app/*)

# ---- tests and benchmarks: each links only the layers it uses ---------------

set(LAYER_test_numerics_USES numerics)
set(LAYER_test_numerics_FILES tests/numerics/*)
set(LAYER_test_text_USES text)
set(LAYER_test_text_FILES tests/text/*)
# The snapshot's file tests share the text tests' helpers of files and FIFOs.
set(LAYER_test_window_USES window test_text)
set(LAYER_test_window_FILES tests/window/*)
# The front ends' tests read snapshots back with test_window's PNG reader; a
# test layer used by another gives it headers only, no library.
set(LAYER_test_front_ends_USES front_ends test_window)
set(LAYER_test_front_ends_FILES tests/front_ends/*)
# The loading tests measure the memory held as the file unit's tests do.
set(LAYER_test_calculation_USES calculation test_text)
set(LAYER_test_calculation_FILES tests/calculation/*)
# Helper programs of the end-to-end tests that act as the desktop would on
# the X server (Xlib), none of the program's layers; one program per file.
set(LAYER_test_x11_programs_USES)
set(LAYER_test_x11_programs_FILES tests/programs/close_window.cpp)
# Helper programs of the end-to-end tests, one program per file.
set(LAYER_test_programs_USES front_ends)
set(LAYER_test_programs_FILES tests/programs/*)

set(LAYER_bench_numerics_USES numerics)
set(LAYER_bench_numerics_FILES bench/numerics.cpp)
set(LAYER_bench_text_USES text)
set(LAYER_bench_text_FILES bench/text_records.cpp)
set(LAYER_bench_calculation_USES calculation)
set(LAYER_bench_calculation_FILES bench/*)

# Folders holding the C++ files that must each belong to a layer: the first
# folder of every layer's file patterns.
set(MARDOVEX_LAYER_FOLDERS)
foreach(layer IN LISTS MARDOVEX_LAYERS)
  foreach(pattern IN LISTS LAYER_${layer}_FILES)
    string(REGEX REPLACE "/.*" "" folder "${pattern}")
    list(APPEND MARDOVEX_LAYER_FOLDERS ${folder})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES MARDOVEX_LAYER_FOLDERS)

# ---- lookups shared by the build and the check ------------------------------

# mardovex_layer_of(OUT FILE): the layer of FILE (a path from the source
# root), or an empty string when no layer lists it.
function(mardovex_layer_of out file)
  foreach(layer IN LISTS MARDOVEX_LAYERS)
    foreach(pattern IN LISTS LAYER_${layer}_FILES)
      string(REPLACE "." "\\." regex "${pattern}")
      string(REPLACE "*" "[^/]*" regex "${regex}")
      if(file MATCHES "^${regex}$")
        set(${out} ${layer} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# mardovex_layer_reach(OUT LAYER): LAYER and every layer it may include,
# directly or through the layers it uses.
function(mardovex_layer_reach out layer)
  set(reach ${layer})
  set(pending ${LAYER_${layer}_USES})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST reach)
      list(APPEND reach ${next})
      list(APPEND pending ${LAYER_${next}_USES})
    endif()
  endwhile()
  set(${out} ${reach} PARENT_SCOPE)
endfunction()

# mardovex_layered_files(OUT ROOT): every C++ file (.cpp, .h) of the layer
# folders under ROOT, as paths from ROOT.
function(mardovex_layered_files out root)
  set(globs)
  foreach(folder IN LISTS MARDOVEX_LAYER_FOLDERS)
    list(APPEND globs ${root}/${folder}/*.cpp ${root}/${folder}/*.h)
  endforeach()
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB_RECURSE files RELATIVE ${root} ${globs})
  else()  # a new file configures the build again
    file(GLOB_RECURSE files RELATIVE ${root} CONFIGURE_DEPENDS ${globs})
  endif()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# mardovex_sort_into_layers(ROOT UNLAYERED_OUT): sorts the C++ files of the
# layer folders under ROOT into their layers: sets LAYER_<name>_SOURCES (paths
# from ROOT, in order) for every layer, and UNLAYERED_OUT to the files that
# belong to none.
function(mardovex_sort_into_layers root unlayered_out)
  foreach(layer IN LISTS MARDOVEX_LAYERS)
    set(LAYER_${layer}_SOURCES)
  endforeach()
  set(unlayered)
  mardovex_layered_files(files ${root})
  foreach(file IN LISTS files)
    mardovex_layer_of(layer ${file})
    if(layer)
      list(APPEND LAYER_${layer}_SOURCES ${file})
    else()
      list(APPEND unlayered ${file})
    endif()
  endforeach()
  foreach(layer IN LISTS MARDOVEX_LAYERS)
    set(LAYER_${layer}_SOURCES ${LAYER_${layer}_SOURCES} PARENT_SCOPE)
  endforeach()
  set(${unlayered_out} ${unlayered} PARENT_SCOPE)
endfunction()
