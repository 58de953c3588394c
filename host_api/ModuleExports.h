#pragma once
// The module's entry points as the host calls them: names and signatures.
// Every export returns nothing; failures cross as exceptions.

namespace kavra::db {
class Connection;
}

namespace kavra::host_api {

// Loading the library creates its forms: the host makes its QApplication
// first. The library's file name:
inline constexpr const char *kModuleFileName = "libkavrafin.so";

// DBSync(not used, the host's open connection, not used): attaches the
// connection and takes over the session rows the host left for the module.
using DBSyncProc = void (*)(void *, kavra::db::Connection *Handle, void *);
inline constexpr const char *kDBSync = "DBSync";

// LibExit(): frees the module's globals; only unloading may follow.
using LibExitProc = void (*)();
inline constexpr const char *kLibExit = "LibExit";

// ex_titulo_receber(not used, modal flag): the receivable titles screen.
using TituloReceberProc = void (*)(void *, bool Modal);
inline constexpr const char *kTituloReceber = "ex_titulo_receber";

// ex_cadastro_banco(not used): the bank register, modal.
using CadastroBancoProc = void (*)(void *);
inline constexpr const char *kCadastroBanco = "ex_cadastro_banco";
// ex_titulo_pagar(not used, modal flag): the payables list, for the host's
// menu (the goods-return wizard opens it inside the module).
using TituloPagarProc = void (*)(void *, bool Modal);
inline constexpr const char *kTituloPagar = "ex_titulo_pagar";
// ex_recebimento_titulo(not used, modal flag): the settlement screen, for the
// host's menu (the goods-return wizard opens it inside the module).
using RecebimentoTituloProc = void (*)(void *, bool Modal);
inline constexpr const char *kRecebimentoTitulo = "ex_recebimento_titulo";

// ex_impressao_cheque_brisoma(not used, modal flag): the cheque printing screen.
using ImpressaoChequeProc = void (*)(void *, bool Modal);
inline constexpr const char *kImpressaoCheque = "ex_impressao_cheque_brisoma";

} // namespace kavra::host_api
