# torvimo_module(NAME folder-relative-to-src DEPS ...): an object library of
# every .cpp file in one source folder, with the whole src tree on the
# include path.
function(torvimo_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    # A folder that has no code yet still gives a target to link against.
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC
    ${CMAKE_SOURCE_DIR}/src
    ${CMAKE_SOURCE_DIR}/src/platform/physx
    ${CMAKE_SOURCE_DIR}/src/platform/fbx
    ${CMAKE_SOURCE_DIR}/src/platform/glfw
    ${CMAKE_SOURCE_DIR}/src/platform/win)
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# torvimo_test(NAME LIBS ... LABELS label): one GoogleTest executable of every
# *_test.cpp in the calling folder. Tests run with the build folder as their
# working directory, so "../models/" and friends resolve.
function(torvimo_test name)
  cmake_parse_arguments(T "SERIAL" "" "LIBS;LABELS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # Test discovery passes one label through intact, not a list: the first
  # label given is the test's label; the program name prefixes every test,
  # so `ctest -R ^name\\.` picks one program.
  list(GET T_LABELS 0 label)
  # SERIAL: tests that drive whole game processes run one at a time, so a
  # small machine is not asked to render several games at once.
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    TEST_PREFIX "${name}."
    NO_PRETTY_VALUES
    PROPERTIES LABELS "${label}" TIMEOUT 300 RUN_SERIAL ${serial}
    DISCOVERY_TIMEOUT 60)
endfunction()
