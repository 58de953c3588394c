# The collection batch command of kavra-host and its end-to-end checks.
target_sources(kavra-host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CobrancaHost.cpp)

set(KAVRA_COBRANCA_HOST "$<TARGET_FILE:kavra-host> --db demo.db --module $<TARGET_FILE:kavrafin> cobranca")
add_test(NAME host_cobranca_remessa
  COMMAND sh -c "rm -rf cobranca_demo && mkdir cobranca_demo && cd cobranca_demo && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
${KAVRA_COBRANCA_HOST} remessa --banco 104 --layout 240 --saida caixa.rem && wc -l < caixa.rem"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_cobranca_remessa PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "Tipo de movimento: Remessa\n.*caixa\\.rem gerado !\n10\n")
add_test(NAME host_cobranca_retorno
  COMMAND sh -c "rm -rf cobranca_retorno && mkdir cobranca_retorno && cd cobranca_retorno && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
${KAVRA_COBRANCA_HOST} retorno --arquivo ${PROJECT_SOURCE_DIR}/boleto/demo/retorno_caixa_cnab240.ret"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_cobranca_retorno PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "(^|\n)06 \\| nosso número 00000000000000300 .*Tipo ocorrência  : O título foi liquidado")
# Each title is looked up among the demo's receivables: the ones found name
# their title, the one that is not there is listed by its nosso número, and
# the summary, the output's last line, counts and totals them per occurrence.
add_test(NAME host_cobranca_retorno_titulos
  COMMAND sh -c "rm -rf cobranca_titulos && mkdir cobranca_titulos && cd cobranca_titulos && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
${KAVRA_COBRANCA_HOST} retorno --arquivo ${PROJECT_SOURCE_DIR}/boleto/demo/retorno_itau_cnab400.ret"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_cobranca_retorno_titulos PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "nosso número 00000005 .* título 10005/1\n.*nosso número 00000008 .* título 10008/1\n.*nosso número 00099999 .* sem título\nLinha 4: nosso número \"00099999\" sem título a receber\n=+\n.*\nRegistros lidos: 3; com título: 2; sem título: 1; Registro do título foi confirmado: 1 \\(61\\.028,73\\); O título foi liquidado: 2 \\(32\\.167,17\\)\n$")
# A return cut short is refused whole: the message and no title.
add_test(NAME host_cobranca_retorno_cortado
  COMMAND sh -c "rm -rf cobranca_cortado && mkdir cobranca_cortado && cd cobranca_cortado && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
head -n 3 ${PROJECT_SOURCE_DIR}/boleto/demo/retorno_itau_cnab400.ret > cortado.ret && \
! ${KAVRA_COBRANCA_HOST} retorno --arquivo cortado.ret"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_cobranca_retorno_cortado PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "Linha 3 do arquivo de retorno: o arquivo termina sem o trailer \\(registro 9\\); está incompleto"
  FAIL_REGULAR_EXPRESSION "nosso número|Registros lidos")
# A file that is not a return is refused with its reason, and the command fails.
add_test(NAME host_cobranca_retorno_recusado
  COMMAND sh -c "rm -rf cobranca_recusa && mkdir cobranca_recusa && cd cobranca_recusa && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
${KAVRA_COBRANCA_HOST} remessa --banco 341 --layout 400 --saida itau.rem > /dev/null && \
! ${KAVRA_COBRANCA_HOST} retorno --arquivo itau.rem"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(host_cobranca_retorno_recusado PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  PASS_REGULAR_EXPRESSION "itau\\.rem não é um arquivo de retorno de cobrança com layout CNAB400")
# A collection remittance refused for its bank: no file, and the reason said.
function(kavra_cobranca_recusada name banco regex)
  add_test(NAME ${name}
    COMMAND sh -c "rm -rf ${name} && mkdir ${name} && cd ${name} && \
$<TARGET_FILE:kavra-host> --db demo.db init --demo > /dev/null && \
! ${KAVRA_COBRANCA_HOST} remessa --banco ${banco} --layout 400 --saida x.rem && test ! -e x.rem"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" PASS_REGULAR_EXPRESSION "${regex}")
endfunction()
# A bank the engine does not know is refused by name.
kavra_cobranca_recusada(host_cobranca_banco_desconhecido 999
  "Processamento de arquivos remessa / retorno para o banco 999 não está disponível")
# A bank without a collection file says so first, not after the report.
kavra_cobranca_recusada(host_cobranca_banco_sem_arquivo 237
  "O banco 237 não gera arquivo de remessa de cobrança no leiaute 400\n=+\n\nNome do arquivo")
