# The host's printer component and invoice screen that the print jobs receive
# (compiled once, used by host and module).
add_library(kavra_host_printer SHARED ${CMAKE_CURRENT_LIST_DIR}/TRDprint.cpp)
target_include_directories(kavra_host_printer PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kavra_host_printer PUBLIC kavra_host_api kavra_textprint kavra_platform)
