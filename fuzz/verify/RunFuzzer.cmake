# autorun_fuzz_target names RunFuzzer.cmake in the calling folder; the runner lives one up.
include(${CMAKE_CURRENT_LIST_DIR}/../RunFuzzer.cmake)
