# The goods-return screens of kavra-host.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Devolucao.cpp)
target_link_libraries(kavra-host PRIVATE kavra_host_screens)
add_test(NAME host_motivos_sem_tela
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:kavra-host> --db ${CMAKE_CURRENT_BINARY_DIR}/host_test.db --module $<TARGET_FILE:kavrafin> motivos)
set_tests_properties(host_motivos_sem_tela PROPERTIES DEPENDS host_init_demo
  PASS_REGULAR_EXPRESSION "precisa de uma tela gráfica")
add_test(NAME host_devolucao_sem_tela
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:kavra-host> --db ${CMAKE_CURRENT_BINARY_DIR}/host_test.db --module $<TARGET_FILE:kavrafin>
          devolucao --nota 7800)
set_tests_properties(host_devolucao_sem_tela PROPERTIES DEPENDS host_init_demo
  PASS_REGULAR_EXPRESSION "devolução de produtos precisa de uma tela gráfica")
add_test(NAME host_devolucao_sem_nota
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:kavra-host> --db ${CMAKE_CURRENT_BINARY_DIR}/host_test.db --module $<TARGET_FILE:kavrafin> devolucao)
set_tests_properties(host_devolucao_sem_nota PROPERTIES DEPENDS host_init_demo
  PASS_REGULAR_EXPRESSION "Informe a nota fiscal devolvida")
# The clerk gives the invoice's number: one the company has is taken, one it has not is refused by name.
add_test(NAME host_devolucao_numero_da_nota
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:kavra-host> --db ${CMAKE_CURRENT_BINARY_DIR}/host_test.db --module $<TARGET_FILE:kavrafin>
          devolucao --numero 17800)
set_tests_properties(host_devolucao_numero_da_nota PROPERTIES DEPENDS host_init_demo
  PASS_REGULAR_EXPRESSION "devolução de produtos precisa de uma tela gráfica")
add_test(NAME host_devolucao_numero_inexistente
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:kavra-host> --db ${CMAKE_CURRENT_BINARY_DIR}/host_test.db --module $<TARGET_FILE:kavrafin>
          devolucao --numero 7800)
set_tests_properties(host_devolucao_numero_inexistente PROPERTIES DEPENDS host_init_demo
  PASS_REGULAR_EXPRESSION "Nota fiscal de saída 7800 não encontrada nesta empresa.")
# A title named by its number: one the company does not have is refused by name.
add_test(NAME host_detalhes_devolucao_numero_inexistente
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:kavra-host> --db ${CMAKE_CURRENT_BINARY_DIR}/host_test.db --module $<TARGET_FILE:kavrafin>
          detalhes-devolucao --numero 99999/1)
set_tests_properties(host_detalhes_devolucao_numero_inexistente PROPERTIES DEPENDS host_init_demo
  PASS_REGULAR_EXPRESSION "Título a receber 99999/1 não encontrado nesta empresa.")
