#include "payables/ModalidadeRegras.h"

#include "frame/U_KAVRA.h"
#include "payables/FormasLancamento.h"
#include "platform/core/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"

using kavra::db::DataSet;
using kavra::db::DataSetState;

namespace ModalidadeRegras {
namespace {

[[noreturn]] void recusa(const QString &texto) {
    kavra::ui::Application::instance().dialogs().message(kavra::ui::MessageKind::Information, texto, CaptionOpcaoNaoDisponivel,
                                                         int(kavra::ui::Button::Ok));
    throw kavra::Abort();
}

QString texto(DataSet &Modalidade, const char *coluna) { return Modalidade.fieldByName(QString::fromLatin1(coluna)).asString(); }

// Row column ← supplier register column, in the order they are looked up.
struct ColunaFornecedor {
    const char *modalidade;
    const char *fornecedor;
};
constexpr ColunaFornecedor kContaFornecedor[] = {
    {"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO"},
    {"CONTA_CORRENTE", "CONTA_CORRENTE_FORNECEDOR"},
    {"DIGITO_CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE"},
    {"CODIGO_AGENCIA_FORNECEDOR", "CODIGO_AGENCIA"},
    {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA"},
};

} // namespace

void PreencheContaDoFornecedor(DataSet &Modalidade, const QVariant &CodigoFornecedor) {
    for (const ColunaFornecedor &c : kContaFornecedor) {
        kavra::db::Field &campo = Modalidade.fieldByName(QString::fromLatin1(c.modalidade));
        if (!campo.asString().isEmpty()) continue;
        // A failed lookup leaves this column and goes on with the next.
        try {
            const QVariant valor = BuscaValor(u"KAVRA_MAT.FORNECEDOR"_qs, QString::fromLatin1(c.fornecedor), u"CODIGO_FORNECEDOR"_qs,
                                              CodigoFornecedor);
            if (!valor.isNull() && !valor.toString().isEmpty()) campo.setValue(valor);
        } catch (const kavra::Exception &) {
        }
    }
}

void AbreModalidade(DataSet &Modalidade, const QVariant &CodigoFornecedor) {
    if (Modalidade.state() != DataSetState::Insert) return;
    FormasLancamento::PreencheModalidadeBrasil(Modalidade);
    PreencheContaDoFornecedor(Modalidade, CodigoFornecedor);
}

void VerificaPixBanrisul(DataSet &Modalidade) {
    if (texto(Modalidade, "CODIGO_BANCO") != u"41") return;
    const bool transferenciaPix = texto(Modalidade, "MODALIDADE_PAGAMENTO") == u"45";
    if (texto(Modalidade, "CODIGO_COMPENSACAO") == u"009" && !transferenciaPix)
        recusa(u"Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""_qs);
    if (!transferenciaPix) return;
    const QString tipo = texto(Modalidade, "TIPO_CHAVE");
    if (tipo.isEmpty())
        recusa(u"Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo PIX\" prenchido! "
               u"Por favor verifique"_qs);
    if (tipo != u"05" && texto(Modalidade, "CHAVE_PIX").trimmed().isEmpty())
        recusa(u"Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"CHAVE PIX\" prenchido! "
               u"Por favor verifique"_qs);
}

} // namespace ModalidadeRegras
