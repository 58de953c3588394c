/*
 * Issues bank slips for receivable titles: it selects them, draws a number for each, fills an
 * engine title, makes the PDF, stores it and queues its notification. GerarBoleto is the main path
 * and works title by title, reusing a stored PDF where it may and printing the rest as one merged
 * file at the end. B_ImpressaoLaserClick is a shorter path that sends each title straight to the
 * engine. Both need SelecionaTitulos, VerificaPrimeiroTitulo and AbreParametros in that order,
 * since the later steps read the row the cursor stands on. Title failures gather in Falhas.
 */
#include "receivables/U_EdocImpressaoBoleto.h"

#include "boleto/kbBoletoSaida.h"
#include "boleto/kbCobranca.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Temporarios.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "receivables/EmissaoBoletoCampos.h"
#include "receivables/EmissaoBoletoSql.h"
#include "receivables/FaixaNossoNumero.h"
#include "receivables/U_ValidacaoHomologacaoBoleto.h"

#include <QFile>
#include <QFileInfo>

using namespace kavra;
using kavra::boleto::TkbTitulo;
using kavra::db::Query;
using namespace EmissaoBoletoCampos;

namespace {


int divergencias(double titulo) {
    auto q = AbreConsulta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO "
                                         "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"),
                          {{QStringLiteral("TITULO"), titulo}});
    return int(q->field(0).asInteger());
}

} // namespace

TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(QObject *Owner) : QObject(Owner) {
    // The viewer, the printer and the engine are reached through these members rather than called
    // directly, so replacing one redirects every use of it in this class.
    AbreArquivo = [](const QString &f) { return ::AbreArquivo(f); };
    ImprimeArquivo = [](const QString &f) { return ::ImprimeArquivo(f); };
    GeraPDF = [](TkbTitulo &t, const QString &op, const QString &origem, QStringList &mensagem) {
        return boleto::GerarPDF(t, op, origem, mensagem);
    };
    ImprimeEngine = [](TkbTitulo &t, bool imprimir) { imprimir ? boleto::Imprimir(t) : boleto::Visualizar(t); };
    Q_Impressao_Boleto_Laser.sql().setLines(EmissaoBoletoSql::ImpressaoBoletoLaser());
    Q_ParametrosFinanceiro.sql().setLines(EmissaoBoletoSql::ParametrosFinanceiro());
    Q_Parametros.sql().setLines(EmissaoBoletoSql::Parametros());
    Q_DadosCedente.sql().setLines(EmissaoBoletoSql::DadosCedente());
    // The statement is kept as text before any run changes it. SelecionaTitulos switches blocks
    // and appends an order line, so each run has to start again from this copy.
    sql_boleto_laser = Q_Impressao_Boleto_Laser.sql().text();
    // These settings are read once, when the object is built, and a later change in the database
    // is not seen by it. Without a configuration row Metodo_Faturamento keeps the value it already
    // had.
    auto config = AbreConsulta(QStringLiteral("SELECT /*PRG# 9070*/ calculo_faturamento FROM kavra.config_kavra"));
    if (!config->isEmpty()) Metodo_Faturamento = config->field(0).asString();
    Calculo_Mora = LeConfiguracao(QStringLiteral("calculo_mora")).toString();
    Calculo_Multa = LeConfiguracao(QStringLiteral("calculo_multa")).toString();
}

// Does not return: it throws in both modes, and callers rely on that by going on without a check
// of their own. A run driven by the titles screen gets the text in the exception; otherwise the
// text is shown here and Abort only ends the action.
void TF_eDocImpressaoBoleto::Falha(const QString &Mensagem) {
    if (ImpressaoBoletoPelaTelaTituloReceber) throw Exception(Mensagem);
    dialogs().error(Mensagem);
    throw Abort();
}

// A title's failure ends that title only; in screen-driven runs the texts are
// raised together once the run is over.
void TF_eDocImpressaoBoleto::FalhaTitulo(double Titulo, const QString &Mensagem) {
    // The text is recorded in both modes, because GerarBoleto and EmiteTitulo recognise a failed
    // title by the growth of this list.
    Falhas << Mensagem;
    Q_UNUSED(Titulo);
    if (!ImpressaoBoletoPelaTelaTituloReceber) dialogs().error(Mensagem);
}

// Rebuilds the statement, runs it and leaves the cursor on the first title. An empty result goes
// to Falha, so whoever gets control back has at least one row.
void TF_eDocImpressaoBoleto::SelecionaTitulos(const QString &Ordem, int OpcaoValor, DateTime DataBase, bool Invoices) {
    Q_Impressao_Boleto_Laser.close();
    Q_Impressao_Boleto_Laser.sql().setText(sql_boleto_laser);
    // Both blocks go off before one goes on, so exactly one condition holds: CRITERIO-01 for
    // invoices, CRITERIO-00 for the rest.
    AlternaBlocosSQL(Q_Impressao_Boleto_Laser, {QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")}, false);
    AlternaBlocosSQL(Q_Impressao_Boleto_Laser, {Invoices ? QStringLiteral("CRITERIO-01") : QStringLiteral("CRITERIO-00")}, true);
    Q_Impressao_Boleto_Laser.sql().add(Ordem);
    Q_Impressao_Boleto_Laser.paramByName(QStringLiteral("DATA_BASE")).setAsDateTime(DataBase);
    Q_Impressao_Boleto_Laser.paramByName(QStringLiteral("OPCAO_VALOR")).setAsInteger(OpcaoValor);
    Q_Impressao_Boleto_Laser.open();
    Q_Impressao_Boleto_Laser.first();
    if (Q_Impressao_Boleto_Laser.isEmpty()) Falha(QStringLiteral("Não há boletos a serem impressos!"));
}

// Checks only the row under the cursor, so it belongs right after SelecionaTitulos. With
// IsentaAutorizacao a title that has a supplier authorisation code passes without a bank or an
// account; GerarBoleto asks for this, B_ImpressaoLaserClick does not.
void TF_eDocImpressaoBoleto::VerificaPrimeiroTitulo(bool IsentaAutorizacao) {
    db::DataSet &t = Q_Impressao_Boleto_Laser;
    if (IsentaAutorizacao && !texto(t, "SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty()) return;
    if (t.fieldByName(QStringLiteral("CODIGO_BANCO")).isNull())
        Falha(u"O título referente a nota "_qs + texto(t, "NOTA_SAIDA") + u" não esta relacionado a nenhum banco!"_qs);
    if (t.fieldByName(QStringLiteral("CONTA_CORRENTE_DEFAULT")).isNull())
        Falha(QStringLiteral("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"));
}

// Opens the three parameter queries for the companies of the row under the cursor. Each is closed
// before its parameter changes, so that open() runs it again with the new value. Both runs call
// this once, before their loop.
void TF_eDocImpressaoBoleto::AbreParametros() {
    db::DataSet &t = Q_Impressao_Boleto_Laser;
    Q_ParametrosFinanceiro.close();
    Q_ParametrosFinanceiro.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    Q_ParametrosFinanceiro.open();
    Q_Parametros.close();
    Q_Parametros.paramByName(QStringLiteral("codigo_empresa")).setValue(t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    Q_Parametros.open();
    Q_DadosCedente.close();
    Q_DadosCedente.paramByName(QStringLiteral("EMPRESA")).setValue(t.fieldByName(QStringLiteral("EMPRESA_LOCAL")).value());
    Q_DadosCedente.open();
}

// The context holds pointers to this object's queries, not copies, so it must not outlive the
// object and AbreParametros must have opened them. NumeroBoletoTitulo is taken at this moment,
// which is why the number is drawn first.
PreenchimentoBoleto::Contexto TF_eDocImpressaoBoleto::Contexto(int OpcaoValor, bool Laser) {
    PreenchimentoBoleto::Contexto c;
    c.MetodoFaturamento = Metodo_Faturamento;
    c.CalculoMora = Calculo_Mora;
    c.OpcaoValor = OpcaoValor;
    c.NumeroBoletoTitulo = NumeroBoletoTitulo;
    c.Laser = Laser;
    c.DadosCedente = &Q_DadosCedente;
    c.Parametros = &Q_Parametros;
    c.ParametrosFinanceiro = &Q_ParametrosFinanceiro;
    return c;
}

// On true, NumeroBoletoTitulo holds the title's number. On false, the reason is already in Falhas
// and the caller only has to leave the title. A lost connection is thrown on instead, as no later
// title could succeed either.
bool TF_eDocImpressaoBoleto::GerarNossoNumero(double Titulo) {
    db::DataSet &t = Q_Impressao_Boleto_Laser;
    // The range is checked before a number is drawn: past its end no boleto goes out.
    const bool correspondente = !t.fieldByName(QStringLiteral("BANCO_CORRESPONDENTE")).isNull();
    // Bank and account are chosen by the same test, so the range checked is that of one matching
    // pair: the correspondent bank with its account, or the title's own bank with the default
    // account.
    const QVariant banco = t.fieldByName(correspondente ? QStringLiteral("BANCO_CORRESPONDENTE") : QStringLiteral("CODIGO_BANCO")).value();
    const QVariant conta =
        t.fieldByName(correspondente ? QStringLiteral("SEQ_CONTA_CORRESPONDENTE") : QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).value();
    if (FaixaNossoNumero::VerificaFaixaNossoNumero({}, banco, conta)) {
        const auto faixa = FaixaNossoNumero::Le(banco, conta);
        // The range is read again only to word the failure. If it cannot be read, or its
        // evaluation gives no notice, the general text stands in.
        const auto aviso = faixa ? FaixaNossoNumero::Avalia(*faixa) : std::nullopt;
        FalhaTitulo(Titulo, aviso ? aviso->mensagem : QStringLiteral("A faixa de Nosso Número da conta está esgotada."));
        return false;
    }
    try {
        NumeroBoletoTitulo = TomaNossoNumero(Titulo);
    } catch (const Exception &e) {
        if (db::DatabaseError::lost(e)) throw;
        FalhaTitulo(Titulo, e.message());
        return false;
    }
    return true;
}

// The procedure gets only the title's key and hands nothing back, so the number is read afterwards
// from the title's NUMERO_TITULO_BANCO. Failures leave as an Exception with a common opening text,
// except a lost connection, which keeps its own type so that callers can still recognise it.
QString TF_eDocImpressaoBoleto::TomaNossoNumero(double Titulo) {
    const QString falha = QStringLiteral("Não foi possível gerar o Nosso Número do título: ");
    db::Database &db = BaseDados();
    // A caller's transaction stays the caller's to commit.
    const bool propria = !db.inTransaction();
    if (propria) db.startTransaction();
    try {
        Query bloco(QStringLiteral("data_base"));
        bloco.sql().add(QStringLiteral("begin "));
        bloco.sql().add(QStringLiteral("kavra_fin.pkg_titulo_receber.geranossonumero(:p_sequencial_titulo_receber); "));
        bloco.sql().add(QStringLiteral("end; "));
        bloco.paramByName(QStringLiteral("p_sequencial_titulo_receber")).setAsFloat(Titulo);
        bloco.execSql();
        if (propria) db.commit();
    } catch (const std::exception &e) {
        // The transaction may already be over when the error arrives, so it is tested again before
        // the rollback. A transaction of the caller is left open for the caller to undo.
        if (propria && db.inTransaction()) db.rollback();
        if (db::DatabaseError::lost(e)) throw;
        const auto *k = dynamic_cast<const Exception *>(&e);
        throw Exception(falha + (k ? k->message() : QString::fromUtf8(e.what())));
    }
    const QVariant nn = BuscaValor(QStringLiteral("KAVRA_FIN.TITULO_RECEBER"), QStringLiteral("NUMERO_TITULO_BANCO"),
                                   QStringLiteral("sequencial_titulo_receber"), Titulo);
    const QString numero = nn.isNull() ? QString() : nn.toString();
    // A lone "." counts as no number, just like an empty or blank value.
    if (numero.trimmed().isEmpty() || numero.trimmed() == u".") throw Exception(falha + u"o servidor não devolveu número."_qs);
    return numero;
}

bool TF_eDocImpressaoBoleto::ExisteBoletoArmazenado(double Titulo) {
    auto q = AbreConsulta(QStringLiteral("SELECT 1 FROM KAVRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :SEQ_BOLETO"),
                          {{QStringLiteral("SEQ_BOLETO"), Titulo}});
    return !q->isEmpty();
}

// True means that no title failed and the final print, if there was one, went through. Each title
// either reuses its stored PDF or is issued anew, and a failed one is skipped while the rest go
// on. Selection errors, Abort and a lost connection end the run at once. In screen-driven runs
// title failures come out as one exception instead of a false result.
bool TF_eDocImpressaoBoleto::GerarBoleto(const QString &Origem, const QString &Operacao, int OpcaoValor, DateTime DataBase,
                                         const QString &Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel) {
    QStringList boletos;
    // Every PDF of the run holds a payer's data: once stored, mailed and
    // merged for print, it goes, also when the run stops midway.
    struct Descarta {
        QStringList usados;
        ~Descarta() {
            for (const QString &c : usados) arquivo::descartaTemporario(c);
        }
    } descarta;
    bool imprimirNoFim = false;
    bool resultado = true;
    // The object can serve several runs, so the results of the previous one are cleared before the
    // first title.
    Falhas.clear();
    ArquivosGerados.clear();
    VDivergenciaHomologacao = false;
    const bool automatico = Origem == u"A";
    SelecionaTitulos(automatico ? QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber ")
                                : QStringLiteral(" ORDER BY t.sequencial_titulo_receber "),
                     OpcaoValor, DataBase, automatico);
    VerificaPrimeiroTitulo(true);
    AbreParametros();

    db::DataSet &t = Q_Impressao_Boleto_Laser;
    bool componente = false;
    for (; !t.eof() && !componente; t.next()) {
        const double titulo = numero(t, "SEQUENCIAL_TITULO_RECEBER");
        const int falhasAntes = int(Falhas.size());
        if (texto(t, "SITUACAO_APROVACAO") != u"A" && !SomenteLinhaDigitavel) {
            FalhaTitulo(titulo, QStringLiteral("Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de "
                                               "Saída não autorizada!"));
            resultado = false;
            continue;
        }
        // What this title asks for: its e-mail, and whether it joins the final print.
        bool email = Enviar, imprime = true;
        // A title whose NAO_EMITE_BOLETO_FATURAMENTO is 1 still gets its boleto in an automatic
        // run with sending on; it is only kept out of the mail and the final print.
        if (automatico && Enviar && t.fieldByName(QStringLiteral("NAO_EMITE_BOLETO_FATURAMENTO")).asInteger() == 1) {
            email = imprime = false;
        } else if (FEnviaBoletoApenasSeNaoExistir == 1) {
            // This has to be asked before the title is issued: afterwards its own new row would
            // make the answer yes and keep a first boleto out of the print.
            imprime = !ExisteBoletoArmazenado(titulo);
        }
        if (!texto(t, "SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty()) regerar = false;

        QString caminho;
        bool armazenado = false;
        if (!regerar) {
            // An empty path means nothing usable is stored, and the title is then issued below
            // even though regerar is false.
            caminho = carregarBoleto(titulo);
            armazenado = !caminho.isEmpty();
            // Reused boletos are notified only under operation "N". A failure here goes to Falhas
            // without a dialog, and the size check further down then drops the title from the
            // print.
            if (armazenado && Operacao == u"N" && GerarNotificacaoEnvioBoleto(titulo, email) == ResultadoNotificacao::Falhou)
                Falhas << QStringLiteral("A notificação do boleto do título não pôde ser gerada.");
        }
        if (regerar || !armazenado) {
            try {
                caminho = EmiteTitulo(titulo, Origem, OpcaoValor, Justificativa, email, componente);
            } catch (const Abort &) {
                throw;
            } catch (const Exception &e) {
                if (db::DatabaseError::lost(e)) throw;
                FalhaTitulo(titulo, e.message());
            } catch (const std::exception &e) {
                FalhaTitulo(titulo, QString::fromUtf8(e.what()));
            }
        }
        // The path is noted before the failure check, so the file is removed at the end even when
        // its title is left out of the print.
        if (!caminho.isEmpty()) descarta.usados << caminho;
        // With 2 texts before the title and 3 after it, this title failed, whichever step added
        // the text.
        if (Falhas.size() > falhasAntes) {
            resultado = false;
            continue;
        }
        if (imprime && !caminho.isEmpty()) {
            boletos << caminho;
            imprimirNoFim = true;
        }
    }
    // The outside component ended the loop. With no failures Abort closes the action quietly;
    // otherwise the result is false and the recorded texts still reach the end of the run.
    if (componente) {
        if (Falhas.isEmpty()) throw Abort();
        // The merged print also needs Faturamento at 0; with another value the boletos are stored
        // and notified but not printed here.
        resultado = false;
    } else if (imprimirNoFim && Faturamento == 0 && !ImprimeBoletosGerados(boletos)) {
        resultado = false;
    }
    if (ImpressaoBoletoPelaTelaTituloReceber && !Falhas.isEmpty()) throw Exception(Falhas.join(u'\n'));
    return resultado;
}

// One title through the engine: nosso número, filling, homologation, PDF,
// stored row and e-mail. The path of the new file; empty when the title
// failed (the failure recorded) or went through the outside component.
// All of it is one unit: a title that fails anywhere, a queued e-mail
// included, keeps no number, no stored boleto and no half-queued mail.
QString TF_eDocImpressaoBoleto::EmiteTitulo(double titulo, const QString &Origem, int OpcaoValor, const QString &Justificativa,
                                            bool email, bool &componente) {
    // Thrown only to leave the unit below. Failures recorded in Falhas raise nothing by
    // themselves, so without this throw the unit would end normally and keep the failed title's
    // writes. Its own empty type cannot be mistaken for a real error by the handler.
    struct Desfaz {};
    const qsizetype falhasAntes = Falhas.size();
    QString caminho;
    try {
        db::runAsUnit(BaseDados(), [&] {
            caminho = EmiteTituloNaTransacao(titulo, Origem, OpcaoValor, Justificativa, email, componente);
            if (Falhas.size() > falhasAntes) throw Desfaz{};
        });
    } catch (const Desfaz &) {
        return {};
    }
    // Registered only once the unit has ended without an exception, so ArquivosGerados never lists
    // a file whose stored row was undone.
    if (!caminho.isEmpty()) ArquivosGerados.insert(titulo, caminho);
    return caminho;
}

// Runs inside the unit opened by EmiteTitulo and commits nothing itself. The order matters: the
// number comes before the context that copies it, the homologation check before the PDF, and the
// stored row before its notification. An empty path stands for a recorded failure or for a title
// handed to the component.
QString TF_eDocImpressaoBoleto::EmiteTituloNaTransacao(double titulo, const QString &Origem, int OpcaoValor,
                                                       const QString &Justificativa, bool email, bool &componente) {
    db::DataSet &t = Q_Impressao_Boleto_Laser;
    if (!GerarNossoNumero(titulo)) return {};
    if (t.fieldByName(QStringLiteral("UTILIZA_COBREBEMX")).asInteger() == 1) {
        // The component prints by itself; the run ends with its title.
        componente = true;
        // For bank 104 the component gets the number without its first character: "14000123"
        // becomes "4000123".
        if (numero(t, "CODIGO_BANCO") == 104) NumeroBoletoTitulo = NumeroBoletoTitulo.mid(1);
        GerarBoletoCobreBemX();
        return {};
    }
    // A fresh engine title for each boleto: nothing of the previous one carries over.
    TkbTitulo boleto;
    PreenchimentoBoleto::Contexto c = Contexto(OpcaoValor, false);
    const PreenchimentoBoleto::Retido retido = PreenchimentoBoleto::Preenche(boleto, t, c);
    if (ImpressaoBoletoPelaTelaTituloReceber) {
        // The check replaces the title's earlier differences: any row now is this configuration's.
        ValidaHomologacaoContaBoleto({&t, &Q_ParametrosFinanceiro, &Q_Parametros, c.V_ObservacaoBoleto, c.V_PostoAgencia,
                                      c.V_DadosAgenciaBoleto});
        // One differing row is enough to refuse the title. The recorded failure also makes
        // EmiteTitulo undo the number drawn above.
        if (divergencias(titulo) > 0) {
            VDivergenciaHomologacao = true;
            FalhaTitulo(titulo, QStringLiteral("Chave inválida! Não é possível gerar o boleto porque a parametrização "
                                               "homologada foi alterada!"));
            return {};
        }
    }
    QStringList mensagem;
    const QString caminho = GeraPDF(boleto, QStringLiteral("X"), Origem, mensagem);
    GravarBoletoGerado(caminho, Origem, titulo, numero(t, "VALOR"), Justificativa, retido, mensagem);
    // In an automatic run the notification gets an empty path instead of the new file's. On
    // failure the text is only recorded, and EmiteTitulo sees it and rolls the title back.
    if (GerarNotificacaoEnvioBoleto(titulo, Origem == u"A" ? QString() : caminho, email) == ResultadoNotificacao::Falhou)
        Falhas << QStringLiteral("A notificação do boleto do título não pôde ser gerada; o boleto não foi gravado.");
    return caminho;
}

// The run for invoices: origin "A", value option 0, today as base date and stored boletos reused.
// Only opVisualizar becomes "I"; any other operation becomes "N", which also notifies about reused
// boletos.
bool TF_eDocImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel) {
    return GerarBoleto(QStringLiteral("A"), Operacao == opVisualizar ? QStringLiteral("I") : QStringLiteral("N"), 0,
                       DateTime::today(), QString(), false, Enviar, SomenteLinhaDigitavel);
}

// Writes the PDF to one of two places. With ID_SERASA_PEFIN_ITEM set, the existing item is updated
// and the title stays untouched; otherwise a new boleto row is inserted and the title receives its
// digitable line. It leaves the commit to its caller, so both writes stand or fall together.
void TF_eDocImpressaoBoleto::GravarBoletoGerado(const QString &Caminho, const QString &Origem, double Titulo, double Valor,
                                                const QString &Justificativa, const PreenchimentoBoleto::Retido &Retido,
                                                const QStringList &MensagemInstrucao) {
    QFile arquivo(Caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) throw Exception(u"Não foi possível ler o boleto gerado: "_qs + Caminho);
    const QByteArray pdf = arquivo.readAll();
    const QString nome = QFileInfo(Caminho).fileName();
    Query q(QStringLiteral("Data_Base"));
    if (ID_SERASA_PEFIN_ITEM != 0) {
        q.sql().setText(QStringLiteral(
            "UPDATE KAVRA_FIN.SERASA_PEFIN_ITEM SET BOLETO_IMPRESSO = :BOLETO_IMPRESSO, NOME_ARQUIVO = :NOME_ARQUIVO, "
            "LINHA_DIGITAVEL = :LINHA_DIGITAVEL, LINHA_INSTRUCAO_1 = :L1, LINHA_INSTRUCAO_2 = :L2, LINHA_INSTRUCAO_3 = :L3, "
            "LINHA_INSTRUCAO_4 = :L4, LINHA_INSTRUCAO_5 = :L5, LINHA_INSTRUCAO_6 = :L6, LINHA_INSTRUCAO_7 = :L7, "
            "LINHA_INSTRUCAO_8 = :L8, LOCAL_PAGAMENTO = :LOCAL_PAGAMENTO WHERE ID_SERASA_PEFIN_ITEM = :ID_SERASA_PEFIN_ITEM"));
        q.paramByName(QStringLiteral("LINHA_DIGITAVEL")).setAsString(Retido.LinhaDigitavel);
        q.paramByName(QStringLiteral("LOCAL_PAGAMENTO")).setAsString(Retido.LocalPagamento);
        q.paramByName(QStringLiteral("ID_SERASA_PEFIN_ITEM")).setAsFloat(ID_SERASA_PEFIN_ITEM);
    } else {
        q.sql().setText(QStringLiteral(
            "INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, "
            "BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2, "
            "LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4, LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6, LINHA_INSTRUCAO_7, LINHA_INSTRUCAO_8, "
            "MENSAGEM_COMPLETA, JUSTIFICATIVA) VALUES (KAVRA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, "
            ":NOME_ARQUIVO, :BOLETO_IMPRESSO, USER, SYSDATE, :ORIGEM, :VALOR_BOLETO, :L1, :L2, :L3, :L4, :L5, :L6, :L7, :L8, "
            ":MENSAGEM_COMPLETA, :JUSTIFICATIVA)"));
        q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(Titulo);
        q.paramByName(QStringLiteral("ORIGEM")).setAsString(Origem);
        q.paramByName(QStringLiteral("VALOR_BOLETO")).setAsFloat(Valor);
        QString completa;
        for (const QString &linha : MensagemInstrucao) completa += linha + u"\r\n"_qs;
        q.paramByName(QStringLiteral("MENSAGEM_COMPLETA")).setAsString(completa);
        q.paramByName(QStringLiteral("JUSTIFICATIVA")).setAsString(Justificativa);
    }
    // From here on the parameters exist under the same names in both statements, so either one can
    // take them.
    q.paramByName(QStringLiteral("NOME_ARQUIVO")).setAsString(nome);
    q.paramByName(QStringLiteral("BOLETO_IMPRESSO")).setAsBlob(pdf);
    // The index starts at 0 and the names at 1, so n = 0 fills L1 and n = 7 fills L8. value()
    // gives an empty text past the end of the list: with three lines, L4 to L8 are written empty.
    for (int n = 0; n < 8; ++n) q.paramByName(u"L"_qs + QString::number(n + 1)).setAsString(Retido.LinhasInstrucao.value(n));
    q.execSql();
    if (ID_SERASA_PEFIN_ITEM != 0) return;
    Query linha(QStringLiteral("Data_Base"));
    linha.sql().setText(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO = :LINHA_DIGITAVEL "
                                       "WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
    linha.paramByName(QStringLiteral("LINHA_DIGITAVEL")).setAsString(Retido.LinhaDigitavel);
    linha.paramByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(Titulo);
    linha.execSql();
}

// Writes the newest stored PDF to a temporary file and returns its path; the key breaks ties
// between equal creation dates. Any error gives the same empty path as no stored boleto, so
// callers cannot tell the two apart.
QString TF_eDocImpressaoBoleto::carregarBoleto(double SequencialTitulo) {
    try {
        auto q = AbreConsulta(QStringLiteral("SELECT /*PRG# 0000*/ BOLETO_IMPRESSO, NOME_ARQUIVO FROM KAVRA_FIN.TITULO_RECEBER_BOLETO "
                                             "WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER ORDER BY DATA_CRIACAO DESC, "
                                             "ID_TITULO_RECEBER_BOLETO DESC"),
                              {{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), SequencialTitulo}});
        if (q->isEmpty()) return {};
        QString nome = q->field(1).asString().trimmed();
        if (nome.isEmpty())
            nome = u"Tit"_qs + QString::number(qRound64(SequencialTitulo))
                   + ptbr::formatDateTime(QStringLiteral("ddmmyyyyhhnnss"), DateTime::now()) + u".pdf"_qs;
        // A stored name is the module's own, but it is still only a name.
        nome = QFileInfo(nome).fileName();
        return arquivo::gravaTemporario(nome, q->field(0).value().toByteArray());
    } catch (const std::exception &) {
        return {};
    }
}

// False covers both a title without a stored boleto and an error while opening or printing;
// nothing is thrown for a standard exception.
bool TF_eDocImpressaoBoleto::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar) {
    try {
        const QString caminho = carregarBoleto(SequencialTitulo);
        if (caminho.isEmpty()) return false;
        Visualizar ? AbreArquivo(caminho) : ImprimeArquivo(caminho);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Merges the files first, so the user gets one document for the run. It is opened on screen when
// the employee's mode is "V" or Imprimir is 0, and printed otherwise; a user without an employee
// row depends on Imprimir alone. Errors come back as false.
bool TF_eDocImpressaoBoleto::ImprimeBoletosGerados(const QStringList &Boletos) {
    try {
        auto modo = AbreConsulta(QStringLiteral("SELECT MODO_EMISSAO_DOCUMENTO_EDOC FROM KAVRA_RH.FUNCIONARIO "
                                                "WHERE TRIM(USERNAME) = TRIM(:USUARIO)"),
                                 {{QStringLiteral("USUARIO"), UsuarioAtual()}});
        const bool visualiza = !modo->isEmpty() && modo->field(0).asString() == u"V";
        const QString mesclado = MesclaPDF(Boletos, QStringLiteral("Merge.pdf"));
        if (visualiza || Imprimir == 0) AbreArquivo(mesclado);
        else ImprimeArquivo(mesclado);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Sends each invoice's boleto directly to the engine, with no PDF stored, no homologation check
// and no notification. Unlike GerarBoleto it stops at the first title that gets no number, and the
// titles already sent stay sent.
void TF_eDocImpressaoBoleto::B_ImpressaoLaserClick() {
    Falhas.clear();
    SelecionaTitulos(QStringLiteral(" ORDER BY t.nota_saida "), 0, DataServidor(), true);
    VerificaPrimeiroTitulo(false);
    AbreParametros();
    db::DataSet &t = Q_Impressao_Boleto_Laser;
    for (; !t.eof(); t.next()) {
        const double titulo = numero(t, "SEQUENCIAL_TITULO_RECEBER");
        if (!GerarNossoNumero(titulo)) {
            // GerarNossoNumero has recorded its reason before returning false, so the list has a
            // last entry. Outside the titles screen the dialog has already shown it, and Abort
            // adds no second message.
            if (ImpressaoBoletoPelaTelaTituloReceber) throw Exception(Falhas.last());
            throw Abort();
        }
        if (t.fieldByName(QStringLiteral("UTILIZA_COBREBEMX")).asInteger() == 1) {
            if (numero(t, "CODIGO_BANCO") == 104) NumeroBoletoTitulo = NumeroBoletoTitulo.mid(1);
            GerarBoletoCobreBemX();
            // As in GerarBoleto, the component's title is the last of the run; here Abort leaves
            // the loop directly.
            throw Abort();
        }
        TkbTitulo boleto;
        PreenchimentoBoleto::Contexto c = Contexto(0, true);
        PreenchimentoBoleto::Preenche(boleto, t, c);
        // Imprimir decides for each title between the printer and the engine's own preview, with 0
        // meaning preview.
        ImprimeEngine(boleto, Imprimir != 0);
    }
}
