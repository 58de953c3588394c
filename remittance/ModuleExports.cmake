# Included by module/CMakeLists.txt: the remittance exports join libkavrafin.so.
target_sources(kavrafin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ExportsRemessa.cpp)
target_link_libraries(kavrafin PRIVATE kavra_remittance)
