#pragma once
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"
#include "receivables/PreenchimentoBoleto.h"

#include <QMap>
#include <QObject>
#include <QStringList>

#include <functional>

namespace kavra::boleto {
class TkbTitulo;
}

enum TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

// What became of a boleto's e-mail.
enum class ResultadoNotificacao {
    Enfileirada,   // queued for the client's finance addresses
    SemEnvio,      // not asked for, not sent by the company, or no address or sender to use
    Falhou         // the queue write failed (the composer showed why)
};

// The boleto issuing service of the receivables: issues the boletos of the
// titles in key list 10 (or of the invoices in list 9), stores each PDF with
// its title, queues its e-mail and prints or shows the lot. Callers create
// it, set its public fields, call it and release it; it has no window.
class TF_eDocImpressaoBoleto : public QObject {
    Q_OBJECT
public:
    explicit TF_eDocImpressaoBoleto(QObject *Owner = nullptr);

    // Driven from the receivable screens: failures are raised for the caller
    // to show or record; otherwise each is shown here.
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    bool VDivergenciaHomologacao = false;   // a title was refused for a changed homologated configuration
    int Imprimir = 1;                       // 1 print the lot at the end, 0 open it
    int Faturamento = 0;                    // not 0: nothing printed or opened at the end
    double ID_SERASA_PEFIN_ITEM = 0;        // not 0: the boleto belongs to that credit-bureau item
    double Empresa = 0;
    void SetEnviaBoletoApenasSeNaoExistir(int Value) { FEnviaBoletoApenasSeNaoExistir = Value; }
    int EnviaBoletoApenasSeNaoExistir() const { return FEnviaBoletoApenasSeNaoExistir; }

    // One run over the selected titles. Origem "A" takes the titles of the
    // invoices in list 9, any other the titles in list 10. The result is
    // false when any title failed or a queued e-mail or the final print did.
    bool GerarBoleto(const QString &Origem, const QString &Operacao, int OpcaoValor, kavra::DateTime DataBase,
                     const QString &Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel);
    bool GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel);

    // The title's newest stored boleto written to the temporary folder; empty
    // when there is none or it cannot be written.
    QString carregarBoleto(double SequencialTitulo);
    // Opens (Visualizar) or prints the title's stored boleto; false when none.
    bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
    // Merges the files and opens or prints the result; false on any failure.
    bool ImprimeBoletosGerados(const QStringList &Boletos);
    // Queues the boleto e-mail of a title, with the file or, without one,
    // the stored boleto attached.
    ResultadoNotificacao GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString &Caminho, bool Enviar);
    ResultadoNotificacao GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar);
    // Draws the title's next nosso número on the server and returns it; raises
    // with the reason when none was drawn. Commits only a transaction of its own.
    static QString TomaNossoNumero(double Titulo);
    // Prints (or previews, Imprimir 0) the boletos of the invoices in list 9
    // straight from the engine, each with a new nosso número.
    void B_ImpressaoLaserClick();

    // The failures of the last run, one text per title.
    QStringList Falhas;
    // The PDF files the last run wrote, by title key.
    QMap<double, QString> ArquivosGerados;

    // Desktop and rendering services (replaced in tests).
    std::function<bool(const QString &)> AbreArquivo, ImprimeArquivo;
    std::function<QString(kavra::boleto::TkbTitulo &, const QString &Operacao, const QString &Origem, QStringList &Mensagem)> GeraPDF;
    std::function<void(kavra::boleto::TkbTitulo &, bool Imprimir)> ImprimeEngine;

    kavra::db::Query Q_Impressao_Boleto_Laser{QStringLiteral("Data_Base")};
    kavra::db::Query Q_ParametrosFinanceiro{QStringLiteral("Data_Base")};
    kavra::db::Query Q_Parametros{QStringLiteral("Data_Base")};
    kavra::db::Query Q_DadosCedente{QStringLiteral("Data_Base")};

private:
    [[noreturn]] void Falha(const QString &Mensagem);
    void FalhaTitulo(double Titulo, const QString &Mensagem);
    void SelecionaTitulos(const QString &Ordem, int OpcaoValor, kavra::DateTime DataBase, bool Invoices);
    void VerificaPrimeiroTitulo(bool IsentaAutorizacao);
    void AbreParametros();
    // Draws the title's nosso número; false (after recording why) when none could be drawn.
    bool GerarNossoNumero(double Titulo);
    PreenchimentoBoleto::Contexto Contexto(int OpcaoValor, bool Laser);
    QString EmiteTitulo(double Titulo, const QString &Origem, int OpcaoValor, const QString &Justificativa, bool Email,
                        bool &Componente);
    QString EmiteTituloNaTransacao(double Titulo, const QString &Origem, int OpcaoValor, const QString &Justificativa,
                                   bool Email, bool &Componente);
    void GerarBoletoCobreBemX();
    void GravarBoletoGerado(const QString &Caminho, const QString &Origem, double Titulo, double Valor,
                            const QString &Justificativa, const PreenchimentoBoleto::Retido &Retido,
                            const QStringList &MensagemInstrucao);
    bool ExisteBoletoArmazenado(double Titulo);

    QString sql_boleto_laser;
    QString Metodo_Faturamento, Calculo_Mora, Calculo_Multa;
    QString NumeroBoletoTitulo;
    int FEnviaBoletoApenasSeNaoExistir = 0;
    int ObservacaoValorAbatimento = 0;
};
