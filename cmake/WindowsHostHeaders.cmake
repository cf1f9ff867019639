# The cross build takes the header-only JSON library from the build machine: only its own
# header folder, never the machine's system include folder that its package configuration names.
set(autorun_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(COPY /usr/include/nlohmann DESTINATION ${autorun_host_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${autorun_host_headers})
set(nlohmann_json_FOUND TRUE)
