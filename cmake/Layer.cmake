# dtu_layer(NAME [PROGRAM] [USES layers...] [LIBS libraries...] SOURCES files...): the layer of
# this folder, a static library (a program with PROGRAM) of the sources listed. USES names
# the layers whose headers it includes, lowest first; the order they may come in is checked by
# the test layers.includes_follow_the_layer_order (tests/structure), which also holds that every
# layer named is included and every layer included is named. LIBS are the other libraries.
function(dtu_layer name)
  cmake_parse_arguments(L "PROGRAM" "" "USES;LIBS;SOURCES" ${ARGN})
  if(L_PROGRAM)
    add_executable(${name} ${L_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${L_USES} ${L_LIBS} Threads::Threads)
  else()
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_USES} ${L_LIBS} Threads::Threads)
  endif()
  file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(JOIN ";" uses ${L_USES})
  set_property(GLOBAL APPEND_STRING PROPERTY DTU_LAYERS "${name}\t${dir}\t${uses}\n")
endfunction()

# dtu_test(NAME [LIBS libraries...] [LABELS labels...] SOURCES files...): one GoogleTest program
# of the sources listed.
function(dtu_test name)
  cmake_parse_arguments(T "" "" "LIBS;LABELS;SOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    DTU_SOURCE_DIR="${CMAKE_SOURCE_DIR}" DTU_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${name} dtu_resources)
  # What the programs keep in the user's data folder (backups) and runtime folder (the serial
  # ports' markers) goes to the build folder, never the real home; a test that looks at one
  # sets a folder of its own.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-runtime)
  # (Two properties of one value each: a list would not survive the test discovery.)
  set(properties ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data-home"
      ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${CMAKE_BINARY_DIR}/test-runtime")
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
