# The invoice print command of kavra-host and its end-to-end check.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ImprimeHost.cpp)
target_link_libraries(kavra-host PRIVATE kavra_host_printer)

add_test(NAME host_imprime_boletos
  COMMAND sh -c "rm -rf imprime_demo && mkdir imprime_demo && cd imprime_demo && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> imprime --job ex_imprime_boletos_nota_saida_bradesco --nota 10002 --saida bradesco.prn && \
grep -c 'PROTESTAR 05 DIAS' bradesco.prn"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_imprime_boletos PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "1 boleto impresso\ntítulo 10002: número bancário [0-9]+, situação I, duplicata G\n.*bradesco\\.prn\n1\n")
add_test(NAME host_imprime_duplicata
  COMMAND sh -c "rm -rf imprime_dup && mkdir imprime_dup && cd imprime_dup && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> imprime --job ex_impressao_duplicata_quarnel --nota 10002 --saida dup.prn && \
cmp dup.prn Dup.txt && grep -c . Dup.txt"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_imprime_duplicata PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "Dup\\.txt\ntítulo 10002: número bancário 00000002, situação -, duplicata I\n.*\n37\n")
