# Layers enforced by the include path. Every include names its file from the project root
# ("core/util/item_list.h"), so a target that is given an include root holding only the
# layers it may use cannot include anything above them: the file is simply not there.
# Each layer's root is a folder of the build tree with links to the source folders (or
# single files) that the layer may see. scripts/check_layers.sh states the same rules for
# a check before the build and for tests/ and bench/, which may include anything.
#
# What each layer sees, by entry:
#   platform    the wx-free platform (platform/ without platform/wx)
#   platform_wx platform (with platform/wx): the wx side of the operating-system services
#   core        the wx-free platform and core
#   library     platform (its dialogs use platform/wx), core and library
#   display     platform, core and display (the window messages that shell shares live here)
#   shell       everything: platform, core, library, display and shell
#               (inside shell only the frame and the start-up reach shell/frame: one target,
#               so scripts/check_layers.sh alone says so)
set(FOLVIO_LAYERS_DIR ${CMAKE_BINARY_DIR}/layers)

# Links root/<rel> to the source entry <rel> (a folder or a file).
function(_folvio_layer_link root rel)
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${rel} ${root}/${rel} SYMBOLIC)
endfunction()

# The wx-free platform: every entry of platform/ but wx, as separate links, so that a new file
# there is linked at the next configure (the glob re-runs the configure when it changes).
function(_folvio_layer_platform root)
  file(GLOB entries CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/*)
  foreach(rel IN LISTS entries)
    if(NOT rel STREQUAL "platform/wx")
      _folvio_layer_link(${root} ${rel})
    endif()
  endforeach()
endfunction()

# The include root of a layer, made (again) at each configure: out = its folder.
function(folvio_layer_root layer out)
  set(root ${FOLVIO_LAYERS_DIR}/${layer})
  set(${out} ${root} PARENT_SCOPE)
  get_property(done GLOBAL PROPERTY FOLVIO_LAYER_${layer})
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY FOLVIO_LAYER_${layer} TRUE)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  _folvio_layer_platform(${root})
  if(layer STREQUAL "platform")
    return()
  endif()
  if(NOT layer STREQUAL "core")
    _folvio_layer_link(${root} platform/wx)
  endif()
  if(layer STREQUAL "platform_wx")
    return()
  endif()
  _folvio_layer_link(${root} core)
  if(layer STREQUAL "library" OR layer STREQUAL "shell")
    _folvio_layer_link(${root} library)
  endif()
  if(layer STREQUAL "display" OR layer STREQUAL "shell")
    _folvio_layer_link(${root} display)
  endif()
  if(layer STREQUAL "shell")
    _folvio_layer_link(${root} shell)
  endif()
endfunction()

# The layer of a source folder: its first path part below the project root, platform/wx apart.
function(folvio_layer_of folder out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${folder})
  if(rel MATCHES "^platform/wx(/|$)")
    set(${out} platform_wx PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" first "${rel}")
    set(${out} ${first} PARENT_SCOPE)
  endif()
endfunction()
