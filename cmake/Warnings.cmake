# Warnings for our own code; DTU_WERROR=ON (as scripts/test.sh and CI build) makes them errors,
# so that the count stays at zero.
option(DTU_WERROR "treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic)
if(DTU_WERROR)
  add_compile_options(-Werror)
  # GCC 12 reports -Wrestrict on std::string concatenation inlined at -O2 where nothing
  # overlaps (GCC bug 105651): still shown, never an error.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-error=restrict)
  endif()
endif()
