# Included by module/CMakeLists.txt: the boleto export joins libkavrafin.so.
target_sources(kavrafin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ExportsBoleto.cpp)
target_link_libraries(kavrafin PRIVATE kavra_boleto_layouts)
