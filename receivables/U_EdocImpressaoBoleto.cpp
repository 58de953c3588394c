#include "receivables/U_EdocImpressaoBoleto.h"

#include "boleto/kbBoletoSaida.h"
#include "boleto/kbCobranca.h"
#include "frame/U_KAVRA.h"
#include "frame/U_Notify.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "receivables/ComponenteBoleto.h"
#include "receivables/EmissaoBoletoSql.h"
#include "receivables/FaixaNossoNumero.h"
#include "receivables/U_ValidacaoHomologacaoBoleto.h"

#include <QFile>
#include <QFileInfo>

using namespace kavra;
using kavra::boleto::TkbTitulo;
using kavra::db::Query;

namespace {

ui::Dialogs &dialogs() { return ui::Application::instance().dialogs(); }
db::Database &base() { return *db::Database::find(QStringLiteral("Data_Base")); }

QString texto(db::DataSet &q, const char *coluna) { return q.fieldByName(QString::fromLatin1(coluna)).asString(); }
double numero(db::DataSet &q, const char *coluna) { return q.fieldByName(QString::fromLatin1(coluna)).asFloat(); }

int divergencias(double titulo) {
    auto q = AbreConsulta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO "
                                         "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"),
                          {{QStringLiteral("TITULO"), titulo}});
    return int(q->field(0).asInteger());
}

} // namespace

TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(QObject *Owner) : QObject(Owner) {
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
    sql_boleto_laser = Q_Impressao_Boleto_Laser.sql().text();
    auto config = AbreConsulta(QStringLiteral("SELECT /*PRG# 9070*/ calculo_faturamento FROM kavra.config_kavra"));
    if (!config->isEmpty()) Metodo_Faturamento = config->field(0).asString();
    Calculo_Mora = LeConfiguracao(QStringLiteral("calculo_mora")).toString();
    Calculo_Multa = LeConfiguracao(QStringLiteral("calculo_multa")).toString();
}

void TF_eDocImpressaoBoleto::Falha(const QString &Mensagem) {
    if (ImpressaoBoletoPelaTelaTituloReceber) throw Exception(Mensagem);
    dialogs().error(Mensagem);
    throw Abort();
}

// A title's failure ends that title only; in screen-driven runs the texts are
// raised together once the run is over.
void TF_eDocImpressaoBoleto::FalhaTitulo(double Titulo, const QString &Mensagem) {
    Falhas << Mensagem;
    Q_UNUSED(Titulo);
    if (!ImpressaoBoletoPelaTelaTituloReceber) dialogs().error(Mensagem);
}

void TF_eDocImpressaoBoleto::SelecionaTitulos(const QString &Ordem, int OpcaoValor, DateTime DataBase, bool Invoices) {
    Q_Impressao_Boleto_Laser.close();
    Q_Impressao_Boleto_Laser.sql().setText(sql_boleto_laser);
    AlternaBlocosSQL(Q_Impressao_Boleto_Laser, {QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")}, false);
    AlternaBlocosSQL(Q_Impressao_Boleto_Laser, {Invoices ? QStringLiteral("CRITERIO-01") : QStringLiteral("CRITERIO-00")}, true);
    Q_Impressao_Boleto_Laser.sql().add(Ordem);
    Q_Impressao_Boleto_Laser.paramByName(QStringLiteral("DATA_BASE")).setAsDateTime(DataBase);
    Q_Impressao_Boleto_Laser.paramByName(QStringLiteral("OPCAO_VALOR")).setAsInteger(OpcaoValor);
    Q_Impressao_Boleto_Laser.open();
    Q_Impressao_Boleto_Laser.first();
    if (Q_Impressao_Boleto_Laser.isEmpty()) Falha(QStringLiteral("Não há boletos a serem impressos!"));
}

void TF_eDocImpressaoBoleto::VerificaPrimeiroTitulo(bool IsentaAutorizacao) {
    db::DataSet &t = Q_Impressao_Boleto_Laser;
    if (IsentaAutorizacao && !texto(t, "SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty()) return;
    if (t.fieldByName(QStringLiteral("CODIGO_BANCO")).isNull())
        Falha(u"O título referente a nota "_qs + texto(t, "NOTA_SAIDA") + u" não esta relacionado a nenhum banco!"_qs);
    if (t.fieldByName(QStringLiteral("CONTA_CORRENTE_DEFAULT")).isNull())
        Falha(QStringLiteral("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"));
}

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

bool TF_eDocImpressaoBoleto::GerarNossoNumero(double Titulo) {
    db::DataSet &t = Q_Impressao_Boleto_Laser;
    // The range is checked before a number is drawn: past its end no boleto goes out.
    const bool correspondente = !t.fieldByName(QStringLiteral("BANCO_CORRESPONDENTE")).isNull();
    const QVariant banco = t.fieldByName(correspondente ? QStringLiteral("BANCO_CORRESPONDENTE") : QStringLiteral("CODIGO_BANCO")).value();
    const QVariant conta =
        t.fieldByName(correspondente ? QStringLiteral("SEQ_CONTA_CORRESPONDENTE") : QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).value();
    if (FaixaNossoNumero::VerificaFaixaNossoNumero({}, banco, conta)) {
        const auto faixa = FaixaNossoNumero::Le(banco, conta);
        const auto aviso = faixa ? FaixaNossoNumero::Avalia(*faixa) : std::nullopt;
        FalhaTitulo(Titulo, aviso ? aviso->mensagem : QStringLiteral("A faixa de Nosso Número da conta está esgotada."));
        return false;
    }
    try {
        NumeroBoletoTitulo = TomaNossoNumero(Titulo);
    } catch (const Exception &e) {
        FalhaTitulo(Titulo, e.message());
        return false;
    }
    return true;
}

QString TF_eDocImpressaoBoleto::TomaNossoNumero(double Titulo) {
    const QString falha = QStringLiteral("Não foi possível gerar o Nosso Número do título: ");
    db::Database &db = base();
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
        if (propria && db.inTransaction()) db.rollback();
        const auto *k = dynamic_cast<const Exception *>(&e);
        throw Exception(falha + (k ? k->message() : QString::fromUtf8(e.what())));
    }
    const QVariant nn = BuscaValor(QStringLiteral("KAVRA_FIN.TITULO_RECEBER"), QStringLiteral("NUMERO_TITULO_BANCO"),
                                   QStringLiteral("sequencial_titulo_receber"), Titulo);
    const QString numero = nn.isNull() ? QString() : nn.toString();
    if (numero.trimmed().isEmpty() || numero.trimmed() == u".") throw Exception(falha + u"o servidor não devolveu número."_qs);
    return numero;
}

bool TF_eDocImpressaoBoleto::ExisteBoletoArmazenado(double Titulo) {
    auto q = AbreConsulta(QStringLiteral("SELECT 1 FROM KAVRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :SEQ_BOLETO"),
                          {{QStringLiteral("SEQ_BOLETO"), Titulo}});
    return !q->isEmpty();
}

bool TF_eDocImpressaoBoleto::GerarBoleto(const QString &Origem, const QString &Operacao, int OpcaoValor, DateTime DataBase,
                                         const QString &Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel) {
    QStringList boletos;
    bool imprimirNoFim = false;
    bool resultado = true;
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
        if (automatico && Enviar && t.fieldByName(QStringLiteral("NAO_EMITE_BOLETO_FATURAMENTO")).asInteger() == 1) {
            email = imprime = false;
        } else if (FEnviaBoletoApenasSeNaoExistir == 1) {
            imprime = !ExisteBoletoArmazenado(titulo);
        }
        if (!texto(t, "SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty()) regerar = false;

        QString caminho;
        bool armazenado = false;
        if (!regerar) {
            caminho = carregarBoleto(titulo);
            armazenado = !caminho.isEmpty();
            if (armazenado && Operacao == u"N" && GerarNotificacaoEnvioBoleto(titulo, email) == ResultadoNotificacao::Falhou)
                Falhas << QStringLiteral("A notificação do boleto do título não pôde ser gerada.");
        }
        if (regerar || !armazenado) {
            try {
                caminho = EmiteTitulo(titulo, Origem, OpcaoValor, Justificativa, email, componente);
            } catch (const Abort &) {
                throw;
            } catch (const Exception &e) {
                FalhaTitulo(titulo, e.message());
            } catch (const std::exception &e) {
                FalhaTitulo(titulo, QString::fromUtf8(e.what()));
            }
        }
        if (Falhas.size() > falhasAntes) {
            resultado = false;
            continue;
        }
        if (imprime && !caminho.isEmpty()) {
            boletos << caminho;
            imprimirNoFim = true;
        }
    }
    if (componente) {
        if (Falhas.isEmpty()) throw Abort();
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
QString TF_eDocImpressaoBoleto::EmiteTitulo(double titulo, const QString &Origem, int OpcaoValor, const QString &Justificativa,
                                            bool email, bool &componente) {
    db::DataSet &t = Q_Impressao_Boleto_Laser;
    if (!GerarNossoNumero(titulo)) return {};
    if (t.fieldByName(QStringLiteral("UTILIZA_COBREBEMX")).asInteger() == 1) {
        // The component prints by itself; the run ends with its title.
        componente = true;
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
    ArquivosGerados.insert(titulo, caminho);
    if (GerarNotificacaoEnvioBoleto(titulo, Origem == u"A" ? QString() : caminho, email) == ResultadoNotificacao::Falhou)
        Falhas << QStringLiteral("A notificação do boleto do título não pôde ser gerada.");
    return caminho;
}

bool TF_eDocImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel) {
    return GerarBoleto(QStringLiteral("A"), Operacao == opVisualizar ? QStringLiteral("I") : QStringLiteral("N"), 0,
                       DateTime::today(), QString(), false, Enviar, SomenteLinhaDigitavel);
}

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
    q.paramByName(QStringLiteral("NOME_ARQUIVO")).setAsString(nome);
    q.paramByName(QStringLiteral("BOLETO_IMPRESSO")).setAsBlob(pdf);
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
        const QString caminho = desktop::tempFolder() + nome;
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        arquivo.write(q->field(0).value().toByteArray());
        return caminho;
    } catch (const std::exception &) {
        return {};
    }
}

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

ResultadoNotificacao TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar) {
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, QString(), Enviar);
}

ResultadoNotificacao TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString &Caminho, bool Enviar) {
    if (!Enviar) return ResultadoNotificacao::SemEnvio;
    const QList<std::pair<QString, QVariant>> chave{{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), SequencialTitulo}};
    if (AbreConsulta(QStringLiteral("SELECT 1 FROM KAVRA_FIN.TITULO_RECEBER TR, KAVRA_FIN.PARAMETROS P "
                                    "WHERE TR.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1 "
                                    "AND TR.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
                     chave)
            ->isEmpty())
        return ResultadoNotificacao::SemEnvio;
    auto dados = AbreConsulta(
        QStringLiteral(
            "SELECT P.ENVIAR_EMAIL_BOLETO, P.ID_AUTO_TEXTO, ATXT.ASSUNTO, ATXT.MENSAGEM, PN.REMETENTE_DEFAULT, CL.ID_ENTIDADE,\n"
            "       CL.RAZAO_SOCIAL, CL.CGC CLIENTE_CNPJ, PN.ID_PROCESSO_NOTIFICACAO, TR.CODIGO_EMPRESA, TR.SEQUENCIAL_TITULO_RECEBER,\n"
            "       E.CNPJ EMPRESA_CNPJ, E.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL, E.ENDERECO EMPRESA_ENDERECO, E.CEP EMPRESA_CEP,\n"
            "       E.UF EMPRESA_UF, E.CIDADE EMPRESA_CIDADE, NS.NOTA_SAIDA, TR.DATA_VENCIMENTO\n"
            "  FROM KAVRA_FIN.TITULO_RECEBER TR, KAVRA_FIN.CLIENTE CL, KAVRA_FIN.PARAMETROS P, KAVRA_FIS.EMPRESA E,\n"
            "       KAVRA.AUTO_TEXTO ATXT, KAVRA.PROCESSO_NOTIFICACAO PN, KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER RT,\n"
            "       KAVRA_MAT.NOTA_SAIDA NS\n"
            " WHERE TR.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER AND CL.CODIGO_CLIENTE = TR.CODIGO_CLIENTE\n"
            "   AND P.CODIGO_EMPRESA = TR.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1 AND E.CODIGO_EMPRESA = TR.CODIGO_EMPRESA\n"
            "   AND ATXT.ID_AUTO_TEXTO (+) = P.ID_AUTO_TEXTO AND PN.ID_PROCESSO_NOTIFICACAO (+) = ATXT.ID_PROCESSO_NOTIFICACAO\n"
            "   AND RT.SEQUENCIAL_TITULO_RECEBER (+) = TR.SEQUENCIAL_TITULO_RECEBER\n"
            "   AND NS.SEQUENCIAL_NOTA_SAIDA (+) = RT.SEQUENCIAL_NOTA_SAIDA\n"
            " ORDER BY RT.ID_RELACIONAMENTO_TITULO"),
        chave);
    if (dados->isEmpty()) {
        const QString msg = QStringLiteral("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.");
        if (ImpressaoBoletoPelaTelaTituloReceber) throw Exception(msg);
        dialogs().warning(msg);
        return ResultadoNotificacao::SemEnvio;
    }
    db::DataSet &d = *dados;
    auto emails = AbreConsulta(QStringLiteral("SELECT e.codigo_entidade, e.nome, em.email, NVL(em.tipo_mail, 'FI') tipo_mail "
                                              "FROM KAVRA_VEN.ENTIDADE e, KAVRA_VEN.ENTIDADE_EMAIL em "
                                              "WHERE e.id_entidade = :id_entidade AND em.id_entidade = e.id_entidade "
                                              "AND em.tipo_mail = 'FI' ORDER BY em.id_entidade_email"),
                               {{QStringLiteral("id_entidade"), d.fieldByName(QStringLiteral("ID_ENTIDADE")).value()}});
    QStringList destinatarios;
    for (emails->first(); !emails->eof(); emails->next()) destinatarios << emails->fieldByName(QStringLiteral("EMAIL")).asString();

    auto notificacao = std::make_shared<TNotificacoes>();
    notificacao->chave = SequencialTitulo;
    notificacao->tabela = QStringLiteral("KAVRA_FIN.TITULO_RECEBER");
    notificacao->remetente = texto(d, "REMETENTE_DEFAULT");
    notificacao->destinatario = destinatarios.join(u';');
    notificacao->assunto = texto(d, "ASSUNTO");
    notificacao->mensagem = texto(d, "MENSAGEM");
    notificacao->nome = texto(d, "RAZAO_SOCIAL");
    notificacao->codigoEmpresa = d.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
    notificacao->idProcesso = d.fieldByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO")).value();
    TEntidade &entidade = *notificacao->Entidade;
    entidade.idEntidade = d.fieldByName(QStringLiteral("ID_ENTIDADE")).value();
    const std::pair<const char *, QString> tags[] = {
        {"<EMPRESA_CNPJ>", texto(d, "EMPRESA_CNPJ")},
        {"<EMPRESA_RAZAO_SOCIAL>", texto(d, "EMPRESA_RAZAO_SOCIAL")},
        {"<EMPRESA_ENDERECO>", texto(d, "EMPRESA_ENDERECO")},
        {"<EMPRESA_CEP>", texto(d, "EMPRESA_CEP")},
        {"<EMPRESA_UF>", texto(d, "EMPRESA_UF")},
        {"<EMPRESA_CIDADE>", texto(d, "EMPRESA_CIDADE")},
        {"<CLIENTE_CNPJ>", texto(d, "CLIENTE_CNPJ")},
        {"<CLIENTE_RAZAO_SOCIAL>", texto(d, "RAZAO_SOCIAL")},
        {"<CLIENTE_LISTA_ATRASADOS>", {}},
        {"<CLIENTE_TOTAL_ATRASADOS>", {}},
        {"<CLIENTE_LISTA_VENCER>", {}},
        {"<CLIENTE_TOTAL_VENCER>", {}},
        {"<CLIENTE_LISTA_ABERTOS>", {}},
        {"<CLIENTE_TOTAL_ABERTOS>", {}},
        {"<CLIENTE_LIMITE_CREDITO>", {}},
        {"<CLIENTE_SALDO_LIMITE_CREDITO>", {}},
        {"<TITULO_DATA_VENCIMENTO>",
         d.fieldByName(QStringLiteral("DATA_VENCIMENTO")).isNull() ? QString()
                                                                   : ptbr::formatDate(d.fieldByName(QStringLiteral("DATA_VENCIMENTO")).asDateTime())},
        {"<TITULO_NUMERO_NOTA>", texto(d, "NOTA_SAIDA")},
    };
    for (const auto &[tag, valor] : tags) entidade.adicionarTag(QString::fromUtf8(tag), valor);

    const QString caminho = Caminho.isEmpty() ? carregarBoleto(SequencialTitulo) : Caminho;
    if (!caminho.isEmpty()) {
        auto anexo = std::make_shared<TAnexo>();
        anexo->nomeArquivo = QFileInfo(caminho).fileName();
        anexo->caminhoArquivo = caminho;
        anexo->tamanhoArquivo = TF_Notify::getTamanhoArquivoFormatado(caminho);
        notificacao->ListaAnexos.add(anexo->nomeArquivo.toString(), anexo);
        entidade.adicionarTag(QStringLiteral("<LISTA_ANEXO>"), anexo->nomeArquivo);
    }
    if (notificacao->destinatario.toString().trimmed().isEmpty() || notificacao->remetente.toString().trimmed().isEmpty())
        return ResultadoNotificacao::SemEnvio;
    TListaNotificacoes lista;
    lista.add(QString::number(SequencialTitulo, 'f', 0), notificacao);
    TF_Notify composer;
    return composer.notificar(lista) ? ResultadoNotificacao::Enfileirada : ResultadoNotificacao::Falhou;
}

void TF_eDocImpressaoBoleto::GerarBoletoCobreBemX() {
    db::DataSet &t = Q_Impressao_Boleto_Laser;
    const auto s = [&t](const char *c) { return texto(t, c); };
    std::unique_ptr<ComponenteBoleto> cbx = ComponenteBoleto::Cria();
    cbx->Cria(QStringLiteral("CobreBemX.ContaCorrente"));
    struct Libera {
        ComponenteBoleto &c;
        ~Libera() { c.Libera(); }
    } libera{*cbx};

    if (Q_ParametrosFinanceiro.isEmpty() || Q_ParametrosFinanceiro.fieldByName(QStringLiteral("CAMINHO_IMAGENS_COBREBEMX")).isNull()) {
        if (ImpressaoBoletoPelaTelaTituloReceber)
            throw Exception(QStringLiteral("É necessário informar o caminho das imagens nos Parâmetros Financeiro!"));
        dialogs().error(QStringLiteral("É necessário informar o caminho das imagens nos Parâmetros Financeiro! "));
        throw Abort();
    }
    auto agencia = AbreConsulta(EmissaoBoletoSql::AgenciaBoleto().join(u'\n'),
                                {{QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), t.fieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).value()},
                                 {QStringLiteral("SEQ_CONTA_CORRESPONDENTE"), t.fieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).value()}});
    QString codigoAgencia = agencia->fieldByName(QStringLiteral("CODIGO_AGENCIA_DEFAULT")).asString();
    const QString digitoAgencia = agencia->fieldByName(QStringLiteral("DIGITO_AGENCIA_DEFAULT")).asString().trimmed();
    if (!digitoAgencia.isEmpty()) codigoAgencia += u"-"_qs + digitoAgencia;
    auto ajustes = AbreConsulta(QStringLiteral("SELECT SMTP_USUARIO_COMPONENTE, SMTP_SENHA_COMPONENTE, URL_IMAGENS_COMPONENTE, "
                                               "URL_LOGOTIPO_COMPONENTE FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                                {{QStringLiteral("EMPRESA"), t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()}});
    const auto ajuste = [&ajustes](int i) { return ajustes->isEmpty() ? QString() : ajustes->field(i).asString(); };
    const QString senha = ajuste(1).isEmpty() ? QString() : Criptografa(QStringLiteral("D"), ajuste(1), {});
    QString imagens = Q_ParametrosFinanceiro.fieldByName(QStringLiteral("CAMINHO_IMAGENS_COBREBEMX")).asString();
    if (!imagens.endsWith(u'\\')) imagens += u'\\';
    const QString html = BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("HTML_BOLETO_COBREBEMX"),
                                    QStringLiteral("CODIGO_BANCO"), t.fieldByName(QStringLiteral("CODIGO_BANCO")).value())
                             .toString();
    const QString email = QStringLiteral("PadroesBoleto.PadroesBoletoEmail.");
    cbx->Define(QStringLiteral("CodigoAgencia"), codigoAgencia);
    cbx->Define(QStringLiteral("NumeroContaCorrente"), s("CONTA_CORRENTE_DEFAULT") + u"-"_qs + s("DIGITO_CONTA_CORRENTE_DEFAULT"));
    cbx->Define(QStringLiteral("CodigoCedente"), s("CODIGO_CEDENTE_FORMATADO").trimmed());
    cbx->Define(QStringLiteral("InicioNossoNumero"), QStringLiteral("1"));
    cbx->Define(QStringLiteral("FimNossoNumero"), QStringLiteral("4"));
    cbx->Define(QStringLiteral("ProximoNossoNumero"), QStringLiteral("2"));
    cbx->Define(email + u"SMTP.Servidor"_qs, QStringLiteral("localhost"));
    cbx->Define(email + u"SMTP.Porta"_qs, 25);
    cbx->Define(email + u"SMTP.Usuario"_qs, ajuste(0));
    cbx->Define(email + u"SMTP.Senha"_qs, senha);
    cbx->Define(email + u"URLImagensCodigoBarras"_qs, ajuste(2));
    cbx->Define(email + u"URLLogotipo"_qs, ajuste(3));
    cbx->Define(email + u"PadroesEmail.Assunto"_qs, QStringLiteral("Boleto de Cobrança"));
    cbx->Define(email + u"PadroesEmail.EmailFrom.Endereco"_qs, s("EMAIL_FINANCEIRO"));
    cbx->Define(email + u"PadroesEmail.EmailFrom.Nome"_qs, s("NOME_EMPRESA"));
    cbx->Define(email + u"PadroesEmail.FormaEnvio"_qs, 0);
    cbx->Define(QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.CaminhoImagensCodigoBarras"), imagens);
    cbx->Define(QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.ArquivoLogotipo"), imagens + u"BannerCBX.gif"_qs);
    cbx->Define(QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.MargemSuperior"), 3);

    cbx->Executa(QStringLiteral("DocumentosCobranca.Clear"));
    if (!html.isEmpty()) {
        cbx->Define(QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto"), QStringLiteral("PadraoReciboPersonalizado"));
        cbx->Define(QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.HTMLReciboPersonalizado"), html);
    } else {
        cbx->Define(QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto"), QStringLiteral("CarnetReciboTopo"));
    }
    cbx->Executa(QStringLiteral("DocumentosCobranca.Add"));
    const QString hoje = ptbr::formatDate(DateTime::today());
    const auto doc = [&cbx](const char *membro, const QVariant &valor) { cbx->Define(u"Documento."_qs + QString::fromLatin1(membro), valor); };
    doc("NumeroDocumento", NomeArquivoValido(s("NUMERO_DOCUMENTO")));
    doc("NomeSacado", s("NOME_CLIENTE"));
    doc(s("TIPO_INSCRICAO") == u"F" ? "CPFSacado" : "CNPJSacado", s("CNPJ_CLIENTE"));
    doc("EnderecoSacado", s("ENDERECO"));
    doc("BairroSacado", s("BAIRRO"));
    doc("CidadeSacado", s("CIDADE"));
    doc("EstadoSacado", s("UF"));
    doc("CepSacado", s("CEP"));
    doc("DataDocumento", hoje);
    if (!t.fieldByName(QStringLiteral("DATA_VENCIMENTO")).isNull())
        doc("DataVencimento", ptbr::formatDate(t.fieldByName(QStringLiteral("DATA_VENCIMENTO")).asDateTime()));
    doc("DataProcessamento", hoje);
    doc("ValorDocumento", numero(t, "VALOR"));
    doc(Calculo_Mora == u"METODO_C" ? "PercentualJurosDiaAtraso" : "ValorJurosDiaAtraso", numero(t, "MORA_DIARIA"));
    doc(Calculo_Multa == u"METODO_A" ? "PercentualMultaAtraso" : "valorMultaAtraso", numero(t, "MULTA"));
    // The observation's tags are read before the abatement rule, for this title's own text.
    PreenchimentoBoleto::Contexto c = Contexto(0, false);
    QString observacao;
    {
        const QString correspondente = s("BANCO_CORRESPONDENTE");
        auto obs = AbreConsulta(EmissaoBoletoSql::ObservacaoBanco().join(u'\n'),
                                {{QStringLiteral("BANCO"), correspondente.isEmpty() ? numero(t, "CODIGO_BANCO") : correspondente.toDouble()},
                                 {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), t.fieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).value()}});
        if (!obs->isEmpty() && !obs->field(0).isNull())
            observacao = PreenchimentoBoleto::SubstituiVariaveisObservacao(obs->field(0).asString(), t, 0,
                                                                           int(obs->field(1).asInteger()), c);
    }
    const bool abatimento = !Q_Parametros.isEmpty()
                            && Q_Parametros.fieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO")).asInteger() == 1
                            && c.ObservacaoValorAbatimento == 0;
    doc("ValorDesconto", abatimento ? numero(t, "DESCONTO_ABATIMENTO") : 0.0);
    doc("ValorOutrosAcrescimos", 0);
    doc("PadroesBoleto.Demonstrativo", QString());
    doc("PadroesBoleto.InstrucoesCaixa", observacao);
    cbx->Executa(QStringLiteral("Documento.EnderecosEmailSacado.Add"), {s("NOME_CLIENTE"), QString()});
    doc("ControleProcessamentoDocumento.Imprime", 0);
    doc("ControleProcessamentoDocumento.EnviaEmail", 0);
    doc("ControleProcessamentoDocumento.GravaRemessa", 0);
    doc("NossoNumero", NumeroBoletoTitulo);
    if (!NumeroBoletoTitulo.isEmpty() && NumeroBoletoTitulo.size() < cbx->Le(QStringLiteral("MascaraNossoNumero")).toString().size() + 1)
        doc("CalculaDacNossoNumero", true);
    bool ok = false;
    const double nn = NumeroBoletoTitulo.toDouble(&ok);
    if (NumeroBoletoTitulo.isEmpty() || (ok && nn == 0))
        Falha(u"Nosso Número em branco ou Inválido ("_qs + NumeroBoletoTitulo + u")"_qs);
    if (!ok) throw Exception(u"'"_qs + NumeroBoletoTitulo + u"' is not a valid floating point value"_qs);
    cbx->Executa(QStringLiteral("ImprimeBoletosSemPreview"));
}

void TF_eDocImpressaoBoleto::B_ImpressaoLaserClick() {
    Falhas.clear();
    SelecionaTitulos(QStringLiteral(" ORDER BY t.nota_saida "), 0, DataServidor(), true);
    VerificaPrimeiroTitulo(false);
    AbreParametros();
    db::DataSet &t = Q_Impressao_Boleto_Laser;
    for (; !t.eof(); t.next()) {
        const double titulo = numero(t, "SEQUENCIAL_TITULO_RECEBER");
        if (!GerarNossoNumero(titulo)) {
            if (ImpressaoBoletoPelaTelaTituloReceber) throw Exception(Falhas.last());
            throw Abort();
        }
        if (t.fieldByName(QStringLiteral("UTILIZA_COBREBEMX")).asInteger() == 1) {
            if (numero(t, "CODIGO_BANCO") == 104) NumeroBoletoTitulo = NumeroBoletoTitulo.mid(1);
            GerarBoletoCobreBemX();
            throw Abort();
        }
        TkbTitulo boleto;
        PreenchimentoBoleto::Contexto c = Contexto(0, true);
        PreenchimentoBoleto::Preenche(boleto, t, c);
        ImprimeEngine(boleto, Imprimir != 0);
    }
}
