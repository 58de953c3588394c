# The receivable titles screen of kavra-host.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TitulosReceber.cpp)
