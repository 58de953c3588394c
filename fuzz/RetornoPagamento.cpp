#include "fuzz/FuzzSupport.h"
#include "fuzz/RetornoPagamento.h"

#include "host_api/TF_Processar_Retorno.h"
#include "platform/db/Connection.h"

#include <QLineEdit>

namespace {

TF_Processar_Retorno *Tela() {
    static TF_Processar_Retorno *tela = [] {
        kavra::fuzz::Aplicacao();
        kavra::db::Connection &c = kavra::fuzz::Conexao();
        // A remittance whose items the keys 1 to 40 name, one of them already
        // confirmed, so that records can match, be refused or be paid again.
        c.execute(QStringLiteral("INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA) VALUES (1, 1)"));
        for (int i = 1; i <= 40; ++i)
            c.execute(QStringLiteral("INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, "
                                     "SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, RETORNO) "
                                     "VALUES (:S, 1, :T, :M, :R)"),
                      {{QStringLiteral("S"), i}, {QStringLiteral("T"), 5000 + i}, {QStringLiteral("M"), 7000 + i},
                       {QStringLiteral("R"), i == 7 ? QStringLiteral("O") : QString()}});
        c.execute(QStringLiteral("INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA (ID_ITEM_PAGAMENTO_TRANSF, "
                                 "SEQUENCIAL_PAGAMENTO) VALUES (41, 1)"));
        return new TF_Processar_Retorno(nullptr, &kavra::fuzz::Banco());
    }();
    return tela;
}

} // namespace

// The database and the screen are made before the first input, so that their
// time is never taken for a slow input.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Tela();
    return 0;
}

int FuzzRetornoPagamento(void (*Job)(TF_Processar_Retorno **), const uint8_t *data, size_t size) {
    TF_Processar_Retorno *tela = Tela();
    tela->Edit2->setText(kavra::fuzz::Arquivo(data, size, QStringLiteral("retorno.ret")));
    kavra::fuzz::Executa([&] { Job(&tela); });
    return 0;
}
