/*
 * Prepares, checks and finishes a receivable title around its save. NovoTitulo fills the defaults
 * of a new row, ValidaAntesGravar derives fields and refuses bad input before the write, and
 * DepoisGravar tidies the screen state and moves the due date once the row is posted. The title
 * travels as an open Query that these functions modify in place, while Detalhe carries dialog
 * values and optional callbacks, each tested before it is called. Lista shares
 * id_adiantamento_fornecedor between the advance check, which reads or sets it, and DepoisGravar,
 * which zeroes it. Refusals go through Recusa, except the issue date, which shows its own message
 * and then aborts.
 */
#include "receivables/TituloReceberRegras.h"

#include "frame/Recusa.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

using kavra::DateTime;
using kavra::db::DataSetState;
using kavra::db::Query;

namespace TituloReceberRegras {

// The caller owns the result, so field references taken from it must not outlive the pointer.
std::unique_ptr<Query> Consulta(const QString &sql, const QList<std::pair<QString, QVariant>> &params) {
    return AbreConsulta(sql, params);
}

namespace {

kavra::ui::Dialogs &dialogs() { return kavra::ui::Application::instance().dialogs(); }

kavra::db::Field &campo(kavra::db::DataSet &q, const char *name) { return q.fieldByName(QString::fromLatin1(name)); }
// Text made only of spaces counts as empty, the same as NULL.
bool vazio(kavra::db::Field &f) { return f.isNull() || f.asString().trimmed().isEmpty(); }

using TituloReceberRegras::Consulta;
std::unique_ptr<Query> consulta(const QString &sql, const QList<std::pair<QString, QVariant>> &params) { return Consulta(sql, params); }

// Refuses with the given message when the linked entity is inactive. A null or zero code, or a
// blank name field, means nothing is linked and passes. The code is first turned into ID_ENTIDADE
// through the given table, and only a result of exactly 0 from EntidadeAtiva refuses.
void verificaEntidade(kavra::db::DataSet &t, const char *codigo, const char *nome, const QString &tabela,
                      const QString &chave, const QString &mensagem) {
    kavra::db::Field &code = campo(t, codigo);
    if (code.isNull() || code.asFloat() == 0 || vazio(campo(t, nome))) return;
    const QVariant entidade = BuscaValor(tabela, QStringLiteral("ID_ENTIDADE"), chave, code.asFloat());
    if (EntidadeAtiva(entidade.toDouble()) == 0) Recusa(kavra::ui::MessageKind::Error, mensagem);
}

// A title reimbursing a supplier advance may not take the reimbursements
// past the advance.
void verificaAdiantamento(Query &t, Lista &tela) {
    // A stored link wins over the id the screen holds. Without one the screen's id stands, so a
    // title not yet linked is still checked against its advance; 0 means there is no advance.
    const QVariant ligado = BuscaValor(QStringLiteral("KAVRA_FIN.ADIANTAMENTO_RESARCIMENTO"), QStringLiteral("ID_ADIANTAMENTO_FORNECEDOR"),
                                       QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), campo(t, "CHAVE").asFloat());
    if (!ligado.isNull()) tela.id_adiantamento_fornecedor = ligado.toDouble();
    if (tela.id_adiantamento_fornecedor == 0) return;
    // TOTAL_TITULO leaves this title out because its current VALOR is added from the row below.
    // Counting it here too would add an edited title twice, once with its stored value and once
    // with the new one.
    auto q = consulta(QStringLiteral(
        "SELECT /*PRG #4049*/ AF.VALOR_ADIANTAMENTO, AF.DATA_CRIACAO,\n"
        "       ROUND(NVL((SELECT SUM(VN.VALOR_PAGO) FROM KAVRA_MAT.VENCIMENTOS_NOTA VN\n"
        "                   WHERE VN.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR), 0), 2) VALOR_PAGO,\n"
        "       ROUND(NVL((SELECT SUM(TR.VALOR) FROM KAVRA_FIN.ADIANTAMENTO_RESARCIMENTO AR, KAVRA_FIN.TITULO_RECEBER TR\n"
        "                   WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR\n"
        "                     AND TR.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER\n"
        "                     AND TR.SEQUENCIAL_TITULO_RECEBER <> :CHAVE), 0), 2) TOTAL_TITULO\n"
        "  FROM KAVRA_FIN.ADIANTAMENTO_FORNECEDOR AF\n"
        " WHERE AF.ID_ADIANTAMENTO_FORNECEDOR = :ID_ADIANTAMENTO"),
        {{QStringLiteral("CHAVE"), campo(t, "CHAVE").asFloat()}, {QStringLiteral("ID_ADIANTAMENTO"), tela.id_adiantamento_fornecedor}});
    if (q->isEmpty()) return;
    const double valor = campo(t, "VALOR").asFloat();
    const double adiantamento = q->fieldByName(QStringLiteral("VALOR_ADIANTAMENTO")).asFloat();
    const double pago = q->fieldByName(QStringLiteral("VALOR_PAGO")).asFloat();
    const double outros = q->fieldByName(QStringLiteral("TOTAL_TITULO")).asFloat();
    // With an advance of 1000.00, 300.00 paid and 500.00 in other titles, a value of 200.00
    // reaches exactly 1000.00 and passes, while 200.01 is refused. Both sides are rounded to cents
    // so that floating-point residue cannot refuse an equal total.
    if (kavra::roundHalfEven(valor + pago + outros, 2) <= kavra::roundHalfEven(adiantamento, 2)) return;
    const auto fmt = [](double v) { return kavra::ptbr::formatFloat(QStringLiteral("####0.00"), v); };
    Recusa(kavra::ui::MessageKind::Warning,
           u"Este título pertence a um Adiantamento de Fornecedores do dia "_qs
               + kavra::ptbr::formatDate(q->fieldByName(QStringLiteral("DATA_CRIACAO")).asDateTime())
               + u".A somatória dos ressarcimentos: "_qs + fmt(valor + outros) + u" com valor compensado :"_qs + fmt(pago)
               + u", ultrapassa o valor do adiantamento:"_qs + fmt(adiantamento) + u". Por Favor, verifique!"_qs);
}

} // namespace

// Expects a row already open for editing: it only sets fields, and neither inserts nor posts.
void NovoTitulo(Query &Titulo, const Lista &Tela, const Detalhe &Dialogo) {
    auto q = consulta(QStringLiteral("SELECT /*PRG #4049*/ KAVRA_FIN.SQ_TITULO_RECEBER.NEXTVAL SEQUENCIAL FROM DUAL"), {});
    // The key is drawn from the sequence up front, so it is known before the save. An abandoned
    // title leaves a gap in the numbering.
    campo(Titulo, "CHAVE").setValue(q->field(0).asFloat());
    // Zero means no company was picked on the screen, and the current company is used instead.
    const double empresa = Tela.empresaEscolhida != 0 ? Tela.empresaEscolhida : EmpresaAtual().toDouble();
    campo(Titulo, "CODIGO_EMPRESA").setValue(empresa);
    campo(Titulo, "CODIGO_EMPRESA_LOCAL").setValue(empresa);
    // Called only after both company fields are set, so the callback finds them filled.
    if (Dialogo.saidaEmpresaLocal) Dialogo.saidaEmpresaLocal();
    // D is the origin listed as Diversos. HabilitarDataEmissao depends on it, and
    // ValidaAntesGravar recomputes MANUAL from it on insert.
    campo(Titulo, "ORIGEM").setValue(QStringLiteral("D"));
    campo(Titulo, "MANUAL").setValue(1);
    campo(Titulo, "SITUACAO_APROVACAO").setValue(QStringLiteral("P"));
    campo(Titulo, "DESCRICAO_SITUACAO_APROVACAO").setValue(QStringLiteral("Pendente"));
    campo(Titulo, "CODIGO_INDICE").setValue(BuscaValor(QStringLiteral("KAVRA_FIS.EMPRESA"), QStringLiteral("CODIGO_INDICE"),
                                                       QStringLiteral("CODIGO_EMPRESA"), empresa));
    campo(Titulo, "DATA_EMISSAO").setValue(QVariant::fromValue(DateTime::today()));
    // The species table also holds the payables' species: the default is the
    // highest of those receivable titles use, the highest of all only when
    // there is no receivable title yet.
    auto especie = consulta(QStringLiteral("SELECT /*PRG #4049*/ CODIGO_ESPECIE, DESCRICAO FROM KAVRA_FIN.ESPECIE_TITULO "
                                           "WHERE CODIGO_ESPECIE = NVL((SELECT MAX(E.CODIGO_ESPECIE) FROM KAVRA_FIN.ESPECIE_TITULO E "
                                           "WHERE E.SEQUENCIAL_ESPECIE_TITULO IN (SELECT T.SEQUENCIAL_ESPECIE_TITULO "
                                           "FROM KAVRA_FIN.TITULO_RECEBER T)), "
                                           "(SELECT MAX(CODIGO_ESPECIE) FROM KAVRA_FIN.ESPECIE_TITULO))"),
                            {});
    // Only the first row is used, and an empty species table leaves both fields as they were.
    if (!especie->isEmpty()) {
        campo(Titulo, "CODIGO_ESPECIE").setValue(especie->field(0).value());
        campo(Titulo, "DESCRICAO_ESPECIE_TITULO").setValue(especie->field(1).value());
    }
    campo(Titulo, "VALOR_FECHAMENTO_CAMBIO").setValue(0);
    // The configuration gives the national currency's index code, which is then looked up for its
    // symbol. A null symbol leaves the field untouched.
    const QVariant cifra = BuscaValor(QStringLiteral("KAVRA_FIN.INDICE"), QStringLiteral("CIFRA"), QStringLiteral("CODIGO_INDICE"),
                                      LeConfiguracao(QStringLiteral("MOEDA_NACIONAL")));
    if (!cifra.isNull()) campo(Titulo, "CIFRA_MOEDA_NACIONAL").setValue(cifra);
    campo(Titulo, "NUMERO_TITULO_BANCO").setValue(QStringLiteral("."));
}

// The order matters, since OrigensHabilitadasNaAlteracao addresses the entries by position.
// Mensalidades goes in before Conversão, so Conversão sits at index 5 without the academic module
// and at index 6 with it.
QList<Origem> Origens(bool UtilizaAcademico) {
    QList<Origem> origens{{"Diversos", "D"}, {"Previsões", "P"}, {"Faturamento", "F"}, {"Contrato", "T"}, {"Adiantamento", "A"}};
    if (UtilizaAcademico) origens.append(Origem{"Mensalidades", "M"});
    origens.append(Origem{"Conversão", "O"});
    return origens;
}

// Returns one flag per entry of Origens, in the same order, so both must be called with the same
// UtilizaAcademico.
QList<bool> OrigensHabilitadasNaAlteracao(const QString &OrigemAtual, bool DetalheMostrando, bool UtilizaAcademico) {
    const int n = int(Origens(UtilizaAcademico).size());
    QList<bool> enabled(n, true);
    // Items count from 1, so this turns off indexes 2 to 5: Faturamento, Contrato, Adiantamento,
    // and then Conversão in the six-entry list or Mensalidades in the seven-entry one.
    for (int item = 3; item <= 6 && item <= n; ++item) enabled[item - 1] = false;
    // For an invoiced title on display the remaining entries go off too, so no origin can be
    // chosen. Index 6 exists only in the academic list, hence the condition before touching it.
    if (DetalheMostrando && OrigemAtual == u"F") {
        enabled[0] = enabled[1] = false;
        if (UtilizaAcademico) enabled[6] = false;
    }
    return enabled;
}

// An absent parameter gives 0, which switches the issue-date rule off. The conversion drops any
// fraction, so 5.9 counts as 5 days.
int DiasEmissaoTituloAvulso() {
    const QVariant dias = BuscaValor(QStringLiteral("KAVRA_FIS.PARAMETRO_CONTABIL"), QStringLiteral("VALOR_N"),
                                     QStringLiteral("PARAMETRO"), QStringLiteral("p$dias_emissao_titulo_avulso"));
    return dias.isNull() ? 0 : qint16(dias.toDouble());
}

// The issue date is open only while inserting a title of origin D with a positive day limit. The
// parameter lookup stands last so that it runs only when the two cheaper tests pass.
bool HabilitarDataEmissao(kavra::db::DataSet &Titulo) {
    return Titulo.state() == DataSetState::Insert && campo(Titulo, "ORIGEM").asString().startsWith(u'D')
           && DiasEmissaoTituloAvulso() > 0;
}

// Returns true when the rule does not apply, so false means solely that a date was rejected and
// the user was told.
bool ValidaDataEmissao(kavra::db::DataSet &Titulo, const Detalhe &Dialogo) {
    if (!HabilitarDataEmissao(Titulo)) return true;
    const int dias = DiasEmissaoTituloAvulso();
    const DateTime hoje = DateTime::today();
    // The time of day is cut off so that a date of today with a time still compares equal to
    // today. With 5 days on the 20th, the 15th to the 20th are accepted, both ends included.
    const double emissao = campo(Titulo, "DATA_EMISSAO").asDateTime().dateOnly().days();
    if (emissao >= hoje.days() - dias && emissao <= hoje.days()) {
        if (Dialogo.dataEmissaoSomenteLeitura) Dialogo.dataEmissaoSomenteLeitura(true);
        return true;
    }
    dialogs().message(kavra::ui::MessageKind::Warning,
                      u"Data de Emissão não permitida!\n Informe uma data entre "_qs + kavra::ptbr::formatDate(hoje.addDays(-dias))
                          + u" e "_qs + kavra::ptbr::formatDate(hoje),
                      QStringLiteral("Atenção"), int(kavra::ui::Button::Ok));
    return false;
}

namespace {
// With a unified chart the budget is an accounting account: its cost objects
// bind the title's, and it must be a leaf account of the company open to finance.
void verificaPlanoUnificado(Query &Titulo, const Detalhe &Dialogo, bool ObjetoObrigatorio) {
    const QVariant empenho = campo(Titulo, "CODIGO_EMPENHO").value();
    const QVariant empresa = campo(Titulo, "CODIGO_EMPRESA").value();
    // The dialog's own account check takes precedence; the lookup by budget and company serves
    // when no callback is set.
    const ContaContabilRegras::ContaContabil conta =
        Dialogo.verificaContaContabil ? Dialogo.verificaContaContabil() : ContaContabilRegras::LeContaContabil(empenho, empresa);
    kavra::db::Field &objeto = campo(Titulo, "CODIGO_OBJETO_CUSTO");
    if (conta.possuiObjetoCusto >= 1) {
        // The compulsory test reads the text in the dialog, whereas the query below checks the
        // row's field against the account. A null object equals nothing in SQL, so that query also
        // refuses a title without one.
        if (ObjetoObrigatorio && Dialogo.objetoCusto.trimmed().isEmpty())
            Recusa(kavra::ui::MessageKind::Warning, QStringLiteral("Objeto de Custo Obrigatório"));
        if (consulta(QStringLiteral("SELECT /*PRG #4050*/ 1 FROM KAVRA_GER.OBJETO_CUSTO O, KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO "
                                    " WHERE CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND O.ATIVO = 1 "
                                    "   AND O.CODIGO_OBJETO_CUSTO = :OBJETO AND CO.CODIGO_CONTA_CONTABIL = :CONTA"),
                     {{QStringLiteral("OBJETO"), objeto.value()}, {QStringLiteral("CONTA"), conta.codigo}})
                ->isEmpty())
            Recusa(kavra::ui::MessageKind::Error, QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
    }
    // Clearing comes after the check above, which must see the object the title arrived with.
    if (conta.possuiCentroCusto == 0 && !objeto.isNull()) objeto.clear();
    // Without a budget there is no account to test.
    if (empenho.isNull() || empenho.toString().isEmpty()) return;
    // A row comes back only for an active budget of financial type 1 whose account has no children
    // and meets the appended company condition. No row means refusal.
    if (consulta(u"SELECT /*PRG #4050*/ 1 FROM KAVRA_GER.EMPENHO E, KAVRA_FIS.CONTA_CONTABIL CC "
                 " WHERE E.CODIGO_EMPENHO = :EMPENHO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND CC.CONTA = E.CODIGO_EMPENHO "
                 "   AND KAVRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0 AND "_qs
                     + ContaContabilRegras::SqlContaDaEmpresa,
                 {{QStringLiteral("EMPENHO"), empenho.toString()}, {QStringLiteral("EMPRESA"), empresa}})
            ->isEmpty())
        Recusa(kavra::ui::MessageKind::Error, QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                                             "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
}
} // namespace

// The row must accept changes, as several fields are derived along the way. Nothing here restores
// them if a later check refuses, so derived values stay in the row.
void ValidaAntesGravar(Query &Titulo, Lista &Tela, const Detalhe &Dialogo) {
    const bool inserindo = Titulo.state() == DataSetState::Insert;
    // The origin may have changed since NovoTitulo set its default, so the flag is derived again:
    // 1 for D, 0 for the rest. Existing titles keep theirs.
    if (inserindo) campo(Titulo, "MANUAL").setValue(campo(Titulo, "ORIGEM").asString() == u"D" ? 1 : 0);
    // The row carries the species code, and its sequential key is looked up again at each save so
    // the two agree.
    campo(Titulo, "SEQUENCIAL_ESPECIE_TITULO")
        .setValue(BuscaValor(QStringLiteral("KAVRA_FIN.ESPECIE_TITULO"), QStringLiteral("sequencial_especie_titulo"),
                             QStringLiteral("Codigo_Especie"), campo(Titulo, "CODIGO_ESPECIE").value()));
    auto parametro = consulta(QStringLiteral("SELECT * FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                              {{QStringLiteral("CODIGO_EMPRESA"), campo(Titulo, "CODIGO_EMPRESA").value()}});
    // Applies to inserts only; an existing title of origin F can still be edited.
    if (inserindo && campo(Titulo, "ORIGEM").asString() == u"F")
        Recusa(kavra::ui::MessageKind::Information, QStringLiteral("Não é possível incluir títulos com a Origem Faturamento!"));

    QVariant descricao = BuscaValor(QStringLiteral("KAVRA_FIN.Cliente"), QStringLiteral("Razao_Social"),
                                    QStringLiteral("Codigo_Cliente"), campo(Titulo, "CODIGO_CLIENTE").value());
    // A title without a client takes its budget's description in place of the client's name.
    if (campo(Titulo, "CODIGO_CLIENTE").isNull())
        descricao = BuscaValor(QStringLiteral("KAVRA_GER.EMPENHO"), QStringLiteral("Descricao"), QStringLiteral("Codigo_Empenho"),
                               campo(Titulo, "CODIGO_EMPENHO").value());
    campo(Titulo, "DESCRICAO_TITULO").setValue(descricao);

    auto grupo = consulta(QStringLiteral("SELECT G.TIPO FROM KAVRA_GER.EMPENHO E, KAVRA_GER.GRUPO_EMPENHO G "
                                         "WHERE G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO"),
                          {{QStringLiteral("CODIGO_EMPENHO"), campo(Titulo, "CODIGO_EMPENHO").value()}});
    // A budget that is missing or has no group yields an empty type, which fails the test below
    // just as a wrong type does.
    const QString tipoGrupo = grupo->isEmpty() ? QString() : grupo->field(0).asString();
    if (tipoGrupo != u"R" && tipoGrupo != u"I")
        Recusa(kavra::ui::MessageKind::Error,
               Dialogo.planoContasUnificado
                   ? QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !")
                   : QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !"));

    // The cost object is compulsory only on insert and only if the company's parameter says so; a
    // company without a parameter row does not require it.
    const bool objetoObrigatorio = !parametro->isEmpty() && parametro->fieldByName(QStringLiteral("OBRIGATORIO_OBJETO_CUSTO")).asFloat() == 1;
    if (Dialogo.planoContasUnificado) verificaPlanoUnificado(Titulo, Dialogo, inserindo && objetoObrigatorio);
    else if (inserindo && objetoObrigatorio && Dialogo.objetoCusto.trimmed().isEmpty())
        Recusa(kavra::ui::MessageKind::Warning, QStringLiteral("Objeto de Custo Obrigatório"));

    campo(Titulo, "TIPO_COBRANCA").setValue(BuscaValor(QStringLiteral("KAVRA_FIN.ESPECIE_COBRANCA"), QStringLiteral("tipo"),
                                                       QStringLiteral("id_especie_cobranca"), campo(Titulo, "ID_ESPECIE_COBRANCA").value()));
    if (Dialogo.validaContaCorrente) Dialogo.validaContaCorrente();
    // The panel callback receives true exactly when the title has a correspondent account.
    if (Dialogo.painelCorrespondente) Dialogo.painelCorrespondente(!campo(Titulo, "SEQ_CONTA_CORRESPONDENTE").isNull());

    verificaAdiantamento(Titulo, Tela);

    verificaEntidade(Titulo, "CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", QStringLiteral("KAVRA_FIN.Cliente"), QStringLiteral("CODIGO_CLIENTE"),
                     QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
    verificaEntidade(Titulo, "CODIGO_CLIENTE_EMITENTE", "EMITENTE", QStringLiteral("KAVRA_FIN.Cliente"), QStringLiteral("CODIGO_CLIENTE"),
                     QStringLiteral("Atenção! Esse Emitente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
    verificaEntidade(Titulo, "CODIGO_REPRESENTANTE", "RAZAO_SOCIAL_REPRESENTANTE", QStringLiteral("KAVRA_FIN.REPRESENTANTE"),
                     QStringLiteral("CODIGO_REPRESENTANTE"),
                     QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));

    // The user has already seen the message, so all that remains is to stop the save.
    if (!ValidaDataEmissao(Titulo, Dialogo)) throw kavra::Abort();

    // Titles not of origin F take their approval user and date from their creation. The two are
    // filled independently, and only where blank, so a recorded approval is kept.
    if (campo(Titulo, "ORIGEM").asString() != u"F") {
        if (vazio(campo(Titulo, "USUARIO_APROVA")) && !vazio(campo(Titulo, "USUARIO_CRIACAO")))
            campo(Titulo, "USUARIO_APROVA").setValue(campo(Titulo, "USUARIO_CRIACAO").value());
        if (campo(Titulo, "DATA_APROVA").isNull() && !campo(Titulo, "DATA_CRIACAO").isNull())
            campo(Titulo, "DATA_APROVA").setValue(campo(Titulo, "DATA_CRIACAO").value());
    }
}

void DepoisGravar(Query &Titulo, Lista &Tela, const Detalhe &Dialogo) {
    // Left in place, this id would make verificaAdiantamento check the next title without a link
    // against this title's advance.
    Tela.id_adiantamento_fornecedor = 0;
    if (LeConfiguracao(QStringLiteral("utiliza_replicacao_dados")).toInt() == 1 && !campo(Titulo, "CODIGO_EMPRESA").isNull()
        && Dialogo.empresaSomenteLeitura)
        Dialogo.empresaSomenteLeitura();
    // Hands over the bank and account just saved, read from the row after the write.
    if (Dialogo.contaAnterior)
        Dialogo.contaAnterior(campo(Titulo, "codigo_banco").asFloat(), campo(Titulo, "sequencial_conta_corrente").asFloat());
    if (campo(Titulo, "data_vencimento").isNull()) return;
    // The extension is worked out for CODIGO_EMPRESA_LOCAL, not for CODIGO_EMPRESA.
    auto q = consulta(QStringLiteral("SELECT KAVRA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(:EMPRESA, :VENCIMENTO) VENCIMENTO FROM DUAL"),
                      {{QStringLiteral("EMPRESA"), campo(Titulo, "CODIGO_EMPRESA_LOCAL").value()},
                       {QStringLiteral("VENCIMENTO"), QVariant::fromValue(campo(Titulo, "data_vencimento").asDateTime())}});
    if (q->field(0).isNull()) return;
    // A computed column comes back as a day count.
    const QVariant v = q->field(0).value();
    // Both forms are accepted: a DateTime is taken as it is, and anything else is read as a number
    // of days.
    const DateTime prorrogado = v.userType() == qMetaTypeId<DateTime>() ? v.value<DateTime>() : DateTime(v.toDouble());
    // An unchanged due date ends here, which avoids a second write of the row.
    if (prorrogado == campo(Titulo, "data_vencimento").asDateTime()) return;
    // Only a row at rest needs to be reopened; one already in edit or insert takes the new date
    // directly.
    if (Titulo.state() == DataSetState::Browse) Titulo.edit();
    campo(Titulo, "data_vencimento").setValue(QVariant::fromValue(prorrogado));
    Titulo.post();
    // Written now and marked as written: the save that posted the row applies
    // the cache next, and must not insert it a second time.
    Titulo.applyUpdates();
    Titulo.commitUpdates();
}

} // namespace TituloReceberRegras
