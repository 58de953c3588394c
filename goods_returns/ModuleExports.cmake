# Included by module/CMakeLists.txt: the goods-return exports join libkavrafin.so.
target_sources(kavrafin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ExportsDevolucao.cpp)
target_link_libraries(kavrafin PRIVATE kavra_goods_returns)
