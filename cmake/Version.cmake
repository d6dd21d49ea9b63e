# The version lives in project() alone; the programs, the package, the metainfo and the man
# pages take it from there.
set(DTU_COPYRIGHT_YEARS 2026)
set(DTU_COPYRIGHT_HOLDER "the 6350 tool maintainers")
set(DTU_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/ProgramVersion.h.in ${DTU_GENERATED_DIR}/ProgramVersion.h @ONLY)
add_library(dtu_version INTERFACE)
target_include_directories(dtu_version INTERFACE ${DTU_GENERATED_DIR})
