# The receivable titles screen of kavra-host.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TitulosReceber.cpp)
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LiquidacaoTitulos.cpp)

# Without a display the settlement screen refuses cleanly.
add_test(NAME host_liquidacao_sem_tela
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:kavra-host> --db ${CMAKE_CURRENT_BINARY_DIR}/host_test.db --module $<TARGET_FILE:kavrafin> liquidacao)
set_tests_properties(host_liquidacao_sem_tela PROPERTIES DEPENDS host_init_demo
  PASS_REGULAR_EXPRESSION "precisa de uma tela gráfica")
