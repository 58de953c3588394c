# Included by module/CMakeLists.txt: the payables exports join libkavrafin.so.
target_sources(kavrafin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ExportsBanco.cpp ${CMAKE_CURRENT_LIST_DIR}/ExportsCheque.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportsTituloPagar.cpp)
target_sources(kavrafin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ExportsModalidade.cpp)
target_link_libraries(kavrafin PRIVATE kavra_payables)
