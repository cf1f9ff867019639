# The start-up benchmarks' baseline program, built with whichever Qt the tree has: Debian's in
# the normal build, the static one in the lean program's build (the medium bench shows both).
add_executable(bench_minimal_window ${CMAKE_CURRENT_LIST_DIR}/MinimalWindow.cpp)
target_link_libraries(bench_minimal_window PRIVATE Qt6::Widgets)
autorun_warnings(bench_minimal_window)
