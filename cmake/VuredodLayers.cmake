# The layers of the code, bottom first, and the include rule that holds them: a layer's sources
# see the project's headers only through a folder of links made for it, which holds its own folder
# and those below it. An include that points upward names a header that is not there, and the
# build fails. (Tests, benchmarks, fuzzers and the host application see the whole tree.)

include_guard(GLOBAL)

# host/ is the declarations the library and the host share; host/bundled, the bundled host's
# implementation of them, is a product of its own and no layer of the library.
set(VUREDOD_LAYERS
  platform/core platform/ui platform/xtp resources records host xml alerts persistence manager dialogs)

# vuredod_layer_sources(<target> <layer> [SOURCES <folder>] [EXTRA <folder>...]): <target> is built
# from the sources of <layer> (or of the SOURCES folder) and sees the layers up to <layer>, and the
# EXTRA folders as well.
function(vuredod_layer_sources target layer)
  cmake_parse_arguments(ARG "" "SOURCES" "EXTRA" ${ARGN})
  if(NOT ARG_SOURCES)
    set(ARG_SOURCES ${layer})
  endif()
  list(FIND VUREDOD_LAYERS ${layer} top)
  if(top LESS 0)
    message(FATAL_ERROR "${layer} is no layer (VUREDOD_LAYERS)")
  endif()
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  set(visible)
  foreach(index RANGE ${top})
    list(GET VUREDOD_LAYERS ${index} folder)
    list(APPEND visible ${folder})
  endforeach()
  foreach(folder IN LISTS visible ARG_EXTRA)
    if(folder STREQUAL "host")
      # Only the declarations: each header gets a link, so that host/bundled stays out of sight.
      file(MAKE_DIRECTORY ${root}/host)
      file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/host/*.h)
      foreach(header IN LISTS headers)
        get_filename_component(name ${header} NAME)
        file(CREATE_LINK ${header} ${root}/host/${name} SYMBOLIC)
      endforeach()
    else()
      get_filename_component(parent ${root}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ARG_SOURCES}/*.cpp)
  target_sources(${target} PRIVATE ${sources})
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# vuredod_library_layer(<target> <layer>): an object library of the alert library's layer,
# with everything hidden that is not marked VUREDOD_API.
function(vuredod_library_layer target layer)
  add_library(${target} OBJECT)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  vuredod_layer_sources(${target} ${layer})
endfunction()
