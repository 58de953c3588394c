# Included by module/CMakeLists.txt: the receivables exports join libkavrafin.so.
target_sources(kavrafin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ExportsTituloReceber.cpp ${CMAKE_CURRENT_LIST_DIR}/ExportsImpressao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportsEmissaoBoleto.cpp)
target_link_libraries(kavrafin PRIVATE kavra_receivables)
# The boleto registration export.
target_sources(kavrafin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ExportsRegistroBoleto.cpp)
