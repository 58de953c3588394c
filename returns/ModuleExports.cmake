# Included by module/CMakeLists.txt: the return exports join libkavrafin.so.
target_sources(kavrafin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ExportsRetorno.cpp)
target_link_libraries(kavrafin PRIVATE kavra_returns)
