# The goods-return screens of kavra-host.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Devolucao.cpp)
target_link_libraries(kavra-host PRIVATE kavra_host_screens)

# One run of the host on the demo database without a display, and what it must say.
function(host_devolucao_test nome esperado)
  add_test(NAME ${nome}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:kavra-host> --db ${CMAKE_CURRENT_BINARY_DIR}/host_test.db --module $<TARGET_FILE:kavrafin> ${ARGN})
  set_tests_properties(${nome} PROPERTIES DEPENDS host_init_demo PASS_REGULAR_EXPRESSION "${esperado}")
endfunction()

host_devolucao_test(host_motivos_sem_tela "precisa de uma tela gráfica" motivos)
host_devolucao_test(host_devolucao_sem_tela "devolução de produtos precisa de uma tela gráfica" devolucao --nota 7800)
host_devolucao_test(host_devolucao_sem_nota "Informe a nota fiscal devolvida" devolucao)
# The clerk gives the invoice's number: one the company has is taken, one it has not is refused by name.
host_devolucao_test(host_devolucao_numero_da_nota "devolução de produtos precisa de uma tela gráfica" devolucao --numero 17800)
host_devolucao_test(host_devolucao_numero_inexistente "Nota fiscal de saída 7800 não encontrada nesta empresa."
                    devolucao --numero 7800)
# A title named by its number: one the company does not have is refused by name.
host_devolucao_test(host_detalhes_devolucao_numero_inexistente "Título a receber 99999/1 não encontrado nesta empresa."
                    detalhes-devolucao --numero 99999/1)
