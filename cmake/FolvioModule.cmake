# One folder, one target: every .cpp directly in the folder belongs to it, so adding a
# file needs no build edit. A folder without sources is an INTERFACE target, so that the
# layers above can link to it whatever it holds.
set(FOLVIO_WARNINGS -Wall -Wextra -Wpedantic)

include(FolvioLayers)

# SUBFOLDERS: the target also takes every source one folder down (a target whose parts refer
# to each other, grouped by concept). EXCLUDE names files (relative to the folder) left out.
# PRIVATE_LINK: libraries whose headers stay inside the target (their include folders do not
# reach the layers above; a static target still passes them on to the link).
function(folvio_module name)
  cmake_parse_arguments(M "STRICT;WX;SUBFOLDERS" "" "LINK;PRIVATE_LINK;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(M_SUBFOLDERS)
    file(GLOB sub_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.c)
    list(APPEND srcs ${sub_srcs})
  endif()
  foreach(ex IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  # The include root holds only the layers this folder may use (cmake/FolvioLayers.cmake).
  folvio_layer_of(${CMAKE_CURRENT_SOURCE_DIR} layer)
  folvio_layer_root(${layer} include_root)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${include_root})
    target_link_libraries(${name} PUBLIC ${M_LINK} PRIVATE ${M_PRIVATE_LINK})
    target_compile_options(${name} PRIVATE ${FOLVIO_WARNINGS})
    if(M_STRICT)
      target_compile_options(${name} PRIVATE -Werror)
    endif()
    if(M_WX)
      target_include_directories(${name} SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
      target_compile_definitions(${name} PUBLIC ${wxWidgets_DEFINITIONS})
      target_compile_options(${name} PUBLIC ${wxWidgets_CXX_FLAGS})
      target_link_libraries(${name} PUBLIC ${wxWidgets_LIBRARIES} PkgConfig::GLIB)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include_root})
    target_link_libraries(${name} INTERFACE ${M_LINK} ${M_PRIVATE_LINK})
  endif()
endfunction()

# One test program per tests/ folder: every *_test.cpp in it. GUI tests carry the
# label "gui" so they can be run (or left out) as a group.
# SUBFOLDERS: tests one folder down belong to the same program (they mirror a SUBFOLDERS module).
# QUEUE_TESTS: the tests that print to the test queue, as googletest names them ("Suite.*" for a
# whole suite).
function(folvio_test_dir name)
  cmake_parse_arguments(T "GUI;SUBFOLDERS" "" "LINK;QUEUE_TESTS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(T_SUBFOLDERS)
    file(GLOB sub_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/*_test.cpp)
    list(APPEND srcs ${sub_srcs})
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/home/test_home.cpp)
  target_link_libraries(${name} PRIVATE ${T_LINK} folvio_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${FOLVIO_WARNINGS})
  # gtest_discover_tests loses any ';' inside a property value, so each variable
  # travels in a property of its own.
  set(props ENVIRONMENT "FOLVIO_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
            ENVIRONMENT_MODIFICATION "TZ=set:Asia/Tokyo")
  if(T_GUI)
    # Each GUI test runs on a virtual screen of its own (listing the tests too), so they
    # never fight over focus, the window manager or the clipboard and may run side by side.
    list(APPEND props LABELS gui)
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tests/gui/own_screen.sh")
  endif()
  # Listing happens when ctest runs (under the virtual screen), not at build time:
  # a GUI test program may need a display before main.
  if(NOT T_QUEUE_TESTS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
    return()
  endif()
  # Tests that print take turns on the test queue through a file lock. A test that waited there
  # would spend its own time-out waiting, and at several jobs on a loaded machine the last of a
  # row of them ran out of it: ctest is told instead, and starts them one after the other.
  list(JOIN T_QUEUE_TESTS ":" queued)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "-${queued}"
                       PROPERTIES ${props})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "${queued}"
                       PROPERTIES ${props} RESOURCE_LOCK folvio_test_queue)
endfunction()
