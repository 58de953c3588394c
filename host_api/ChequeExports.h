#pragma once
// The cheque run as the host's console calls it.
#include <QString>

namespace kavra::host_api {

// ex_imprime_cheques_conta(bank code, account key, first number (0: the next
// free one), last number, file): prints the account's unprinted cheques of the range into the file as
// the printer would receive them, numbering their bank movements; returns the
// cheques printed. Failures cross as exceptions.
using ImprimeChequesContaProc = int (*)(int Banco, double Conta, qlonglong Inicial, qlonglong Final, const QString &Arquivo);
inline constexpr const char *kImprimeChequesConta = "ex_imprime_cheques_conta";

} // namespace kavra::host_api
