# Included by module/CMakeLists.txt: the collection batch's exports join libkavrafin.so.
target_sources(kavrafin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ExportsCobranca.cpp)
target_link_libraries(kavrafin PRIVATE kavra_boleto)
