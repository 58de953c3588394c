#pragma once
// The boleto model, the bank rule registry and dispatch, the barcode and the
// routines every bank rule shares.

#include "boleto/kbDigitos.h"
#include "platform/core/DateTime.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <utility>

namespace kavra::boleto {

class TkbTitulo;
class TkbCobranca;        // the collection batch (remittance and return files)
class TkbLeitorRetorno;   // a return file read line by line

// ---------------------------------------------------------------------------
// Enumerations (stored in one byte, ordinals from 0 in this order)

enum TTipoInscricao : std::uint8_t { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum TAceiteDocumento : std::uint8_t { adSim, adNao };
enum TImprimeComprovanteEntrega : std::uint8_t { aSim, aNao };
enum TImprimeFichaRegistro : std::uint8_t { tSim, tNao };
enum TEmissaoBoleto : std::uint8_t { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };

enum TEspecieDocumento : std::uint8_t {
    edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa, edCosseguros,
    edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
    edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico,
    edDuplicataServicoIndicacao, edFatura, edLetraCambio, edMensalidadeEscolar,
    edNotaCreditoComercial, edNotaCreditoExportacao, edNotaCreditoIndustrial, edNotaCreditoRural,
    edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural, edNotaSeguro, edOutros,
    edParcelaConsorcio, edRecibo, edTriplicataMercantil, edTriplicataServico, edWarrant
};

enum TTipoOcorrencia : std::uint8_t {
    // remittance orders
    toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta, toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento, toRemessaConcederDesconto, toRemessaCancelarDesconto,
    toRemessaAlterarVencimento, toRemessaProtestar, toRemessaCancelarInstrucaoProtesto,
    toRemessaDispensarJuros, toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias,
    // return occurrences
    toRetornoRegistroConfirmado, toRetornoRegistroRecusado, toRetornoComandoRecusado,
    toRetornoLiquidado, toRetornoLiquidadoEmCartorio, toRetornoLiquidadoParcialmente,
    toRetornoLiquidadoSaldoRestante, toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta,
    toRetornoBaixaSolicitada, toRetornoBaixado, toRetornoBaixadoPorDevolucao,
    toRetornoBaixadoFrancoPagamento, toRetornoBaixaPorProtesto, toRetornoRecebimentoInstrucaoBaixar,
    toRetornoBaixaOuLiquidacaoEstornada, toRetornoTituloEmSer,
    toRetornoRecebimentoInstrucaoConcederAbatimento, toRetornoAbatimentoConcedido,
    toRetornoRecebimentoInstrucaoCancelarAbatimento, toRetornoAbatimentoCancelado,
    toRetornoRecebimentoInstrucaoConcederDesconto, toRetornoDescontoConcedido,
    toRetornoRecebimentoInstrucaoCancelarDesconto, toRetornoDescontoCancelado,
    toRetornoRecebimentoInstrucaoAlterarDados, toRetornoDadosAlterados,
    toRetornoRecebimentoInstrucaoAlterarVencimento, toRetornoVencimentoAlterado,
    toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa,
    toRetornoRecebimentoInstrucaoProtestar, toRetornoProtestado,
    toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoProtestoSustado,
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
    toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
    toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
    toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio,
    toRetornoRecebimentoInstrucaoDispensarJuros, toRetornoJurosDispensados,
    toRetornoManutencaoTituloVencido, toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
    toRetornoTipoCobrancaAlterado, toRetornoDespesasProtesto, toRetornoDespesasSustacaoProtesto,
    toRetornoDebitoCustasAntecipadas, toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital,
    toRetornoProtestoOuSustacaoEstornado, toRetornoDebitoTarifas, toRetornoAcertoDepositaria,
    toRetornoOutrasOcorrencias
};

// ---------------------------------------------------------------------------
// Shared field and check-digit routines. A character that is not a digit where
// a digit is summed raises a conversion error (kavra::Exception).

QString FormatarCampo(const QString &S, int Tamanho, bool AlinharEsquerda, QChar Preenchimento);
QString FormatarMascara(const QString &Mascara, const QString &Valor);
QString RemoverZerosEsquerda(const QString &S);
// A tax number zero-filled past its own width (files carry 15 digits) cut back
// to it, so a mask does not keep the extra zeros in front.
QString InscricaoSemZerosAMais(const QString &Numero, int Digitos);
QString Modulo10(const QString &S);
QString Modulo11(const QString &S, int Base, bool Resto);
QString Modulo11Base9(const QString &S);
QString Modulo11Safra(const QString &S, int Base, bool Resto);
QString Modulo10Pesos(const QString &S);

// Four-digit due-date factor: days since 1997-10-07, restarting at 1000 after
// 9999 (so 2025-02-22 is 1000 again); "0000" when there is no due date.
QString CalcularFatorVencimento(kavra::DateTime Data);
// The due date a factor stands for: of the dates carrying it, the one in the
// window from 3000 days before today (kavra::Clock) to 5999 days after.
// Factor 0 (no due date) gives the empty date.
kavra::DateTime DataFatorVencimento(int Fator);

// ---------------------------------------------------------------------------
// Text cut to a maximum length on writing (state codes, postal codes).

template <int N>
class TTextoLimitado {
public:
    TTextoLimitado() = default;
    TTextoLimitado(const QString &s) : m_texto(s.left(N)) {}
    TTextoLimitado(const char *s) : m_texto(QString::fromUtf8(s).left(N)) {}
    TTextoLimitado &operator=(const QString &s) { m_texto = s.left(N); return *this; }
    TTextoLimitado &operator=(const char *s) { m_texto = QString::fromUtf8(s).left(N); return *this; }
    operator QString() const { return m_texto; }
    const QString &texto() const { return m_texto; }
    friend bool operator==(const TTextoLimitado &a, const QString &b) { return a.m_texto == b; }

private:
    QString m_texto;
};

using TEstado = TTextoLimitado<2>;

// A postal code: its eight digits, whatever the mask it was written with
// ("79100-000" is 79100000; cutting the text would drop a digit).
class TCEP {
public:
    TCEP() = default;
    TCEP(const QString &s) { *this = s; }
    TCEP(const char *s) { *this = QString::fromUtf8(s); }
    TCEP &operator=(const QString &s);
    TCEP &operator=(const char *s) { return *this = QString::fromUtf8(s); }
    operator QString() const { return m_texto; }
    const QString &texto() const { return m_texto; }
    friend bool operator==(const TCEP &a, const QString &b) { return a.m_texto == b; }

private:
    QString m_texto;
};

// ---------------------------------------------------------------------------
// Model

class TkbEndereco {
public:
    TkbEndereco() = default;
    TkbEndereco(const TkbEndereco &) = delete;
    TkbEndereco &operator=(const TkbEndereco &) = delete;
    void Assign(const TkbEndereco &AEndereco);

    QString Rua;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString EMail;
    TEstado Estado;
    TCEP CEP;
};

class TkbBanco {
public:
    TkbBanco() = default;
    TkbBanco(const TkbBanco &) = delete;
    TkbBanco &operator=(const TkbBanco &) = delete;
    void Assign(const TkbBanco &ABanco);

    const QString &Codigo() const { return m_codigo; }
    // Zero-filled to three characters (the last three of a longer text);
    // "000" clears the code.
    void setCodigo(const QString &valor);
    QString Digito() const;   // Modulo11(Codigo, 9), empty without a code
    QString Nome() const;     // the printed name, from the bank's rule class

private:
    QString m_codigo;
};

class TkbContaBancaria {
public:
    TkbContaBancaria() = default;
    TkbContaBancaria(const TkbContaBancaria &) = delete;
    TkbContaBancaria &operator=(const TkbContaBancaria &) = delete;
    // The correspondent-bank fields, CIP and the printing flags stay the target's own.
    void Assign(const TkbContaBancaria &AContaBancaria);

    TkbBanco Banco;
    QString CodigoAgencia;
    QString DigitoAgencia;
    QString PostoAgencia;
    QString NumeroConta;
    QString DigitoConta;
    QString BancoCorrespondente;
    QString CodigoAgenciaCorrespondente;
    QString DigitoAgenciaCorrespondente;
    QString NumeroContaCorrespondente;
    QString DigitoContaCorrespondente;
    QString CIP;
    QString NomeCliente;
    QString TipoConta;
    QString UsoBanco;
    QString TipoContrato;
    QString NumeroContrato;
    QString DigitoContrato;
    QString BoletoResponsabilidade;
    int ImprimirDigitoBoleto = 0;
    int NossoNumeroRegraPadrao = 0;
};

class TkbPessoa {
public:
    TkbPessoa() = default;
    TkbPessoa(const TkbPessoa &) = delete;
    TkbPessoa &operator=(const TkbPessoa &) = delete;
    virtual ~TkbPessoa() = default;
    virtual void Assign(const TkbPessoa &APessoa);

    TTipoInscricao TipoInscricao = tiPessoaFisica;
    QString NumeroCPFCGC;
    QString Nome;
    QString RazaoSocial;
    TkbEndereco Endereco;
    TkbContaBancaria ContaBancaria;
    QString EnderecoCedente;
};

class TkbCedente : public TkbPessoa {
public:
    // The payee fields are copied when the source is a payee too;
    // IdentificacaoEmpresa and CodigoEmpresaBanco stay the target's own.
    void Assign(const TkbPessoa &APessoa) override;

    QString CodigoConvenio;
    QString IdentificacaoEmpresa;
    QString CodigoEmpresaBanco;
    QString CodigoCedente;
    QString DigitoCodigoCedente;
    QString LinhaDigitavelRecibPagador;
    bool Cedente7posicoes = false;
};

// The picture of the bars, with the text written on it. A code that cannot
// be drawn gives a picture of width 0 (no pixels) carrying the text "Erro".
class TkbImagemCodBar : public QImage {
public:
    TkbImagemCodBar() = default;
    explicit TkbImagemCodBar(QImage Imagem) : QImage(std::move(Imagem)) {}

    QString Texto;
};

// One barcode: the 44 digits, their digitable line and the bars.
class TkbCobCodBar {
public:
    QString Codigo;

    QString LinhaDigitavel() const;
    // Interleaved 2 of 5: 1 px narrow, 3 px wide, 50 px high, black bars on
    // white; the "Erro" picture when Codigo holds anything but digits.
    TkbImagemCodBar Imagem() const;
};

// The bar/space sequence ("0" narrow, "1" wide) of interleaved 2 of 5 with
// start and stop; "Erro" when the text holds anything but digits.
QString PadraoBarras(const QString &Codigo);

class TkbTitulo : public QObject {
public:
    explicit TkbTitulo(QObject *AOwner = nullptr);
    void Assign(const TkbTitulo &ATitulo);

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    QString OcorrenciaOriginal;
    QString MotivoRejeicaoComando;
    TkbCedente Cedente;
    TkbPessoa Sacado;
    QString LocalPagamento;
    QString SeuNumero;
    QString NossoNumero;
    QString NumeroDocumento;
    QString Carteira;
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    kavra::DateTime DataProcessamento;
    kavra::DateTime DataDocumento;
    kavra::DateTime DataVencimento;
    kavra::DateTime DataOcorrencia;
    kavra::DateTime DataCredito;
    kavra::DateTime DataAbatimento;
    kavra::DateTime DataDesconto;
    kavra::DateTime DataMoraJuros;
    kavra::DateTime DataProtesto;
    kavra::DateTime DataBaixa;
    double ValorDocumento = 0;
    double DescontoAbatimento = 0;
    double ValorCobrado = 0;
    double ValorDespesaCobranca = 0;
    double ValorAbatimento = 0;
    double ValorDesconto = 0;
    double ValorMoraJuros = 0;
    double ValorIOF = 0;
    double ValorOutrasDespesas = 0;
    double ValorOutrosCreditos = 0;
    QStringList Instrucoes;
    int TipoIdentificadorBoleto = 4;
    int CobrancaRegistrada = 1;
    QString Parcela;
    QString DataJuliana;
    QString ChaveASBACE;
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    TkbPessoa SacadoAvalista;
    int GeraObsevacaoPadraoVariaveis = 0;

    // A fresh barcode at every call; also leaves the free field of a bank 021
    // title in ChaveASBACE (empty for every other bank).
    TkbCobCodBar CodigoBarra();
    QString DigitoNossoNumero() const { return CalcularDigitoNossoNumero(); }
    QString CalcularDigitoNossoNumero() const;
};

// ---------------------------------------------------------------------------
// Bank rules. One stateless class per bank, "TkbBanco" + three-digit code,
// made for one call and released after it. An operation a class does not
// offer keeps the default here, which the dispatch reports with that
// operation's own text.

class TkbRegraBanco {
public:
    virtual ~TkbRegraBanco() = default;

    virtual QString GetNomeBanco();
    virtual QString CalcularDigitoNossoNumero(const TkbTitulo &ATitulo);
    // The free field as text; by default the one MontarCampoLivre lays out.
    virtual QString GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo);
    // Lays the free field into ACampo; false when the class builds it only as
    // text. The barcode asks this first.
    virtual bool MontarCampoLivre(const TkbTitulo &ATitulo, TkbDigitos &ACampo);
    virtual void FormatarBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                                QString &ANossoNumero, QString &ACarteira,
                                QString &AEspecieDocumento, QString &AUsoBanco);
    virtual bool GerarRemessa(TkbCobranca *ACobranca, QStringList &Remessa);
    virtual bool LerRetorno(TkbCobranca *ACobranca, const QStringList &Retorno);
    // The reader of a return file that the batch feeds line by line; null
    // for a bank that reads none (its LerRetorno answers for it).
    virtual std::unique_ptr<TkbLeitorRetorno> LeitorRetorno(TkbCobranca &ACobranca);

protected:
    // X:n, right-aligned and zero-filled, keeping the last n characters.
    static QString Z(const QString &X, int n) { return FormatarCampo(X, n, false, u'0'); }
    // first(X, n):n and mid(X, p, n):n (p counted from 1).
    static QString Primeiros(const QString &X, int n) { return Z(X.left(n), n); }
    static QString Meio(const QString &X, int p, int n) { return Z(X.mid(p - 1, n), n); }
    // CED:w where w is 7, or the whole code when it is longer.
    static QString CodigoCedenteLargo(const QString &CED);
    // Remainder of Modulo11 weights 2..7: "P" for 1, "0" for 0, else 11 - r.
    static QString DigitoModulo11P(const TkbDigitos &S);
    // The two-digit year of today's date.
    static QString AnoAtual2();
};

// Thrown by the default of an operation a rule class does not offer.
struct TkbOperacaoAusente {};

// The two refusals of the banks that exchange no collection files.
[[noreturn]] void RecusarRemessa(const QString &Codigo, const QString &Nome);
[[noreturn]] void RecusarRetorno(const QString &Codigo, const QString &Nome);

using TkbFabricaRegraBanco = std::unique_ptr<TkbRegraBanco> (*)();

// The registry: class name -> rule class, names compared without case. The
// engine's banks are registered in one table on first use.
void RegistrarClasseBanco(const QString &NomeClasse, TkbFabricaRegraBanco Fabrica);
std::unique_ptr<TkbRegraBanco> CriarRegraBanco(const QString &NomeClasse);
// The rule class of a three-character rule code; null when none is registered.
TkbFabricaRegraBanco FabricaRegraBanco(const char *Codigo);
QStringList ClassesBancoRegistradas();

// Code of the rule class for a title's bank: 229 is served by 237, and the
// code is zero-filled to three digits (empty gives 000).
QString CodigoRegraBanco(const QString &CodigoBanco);

struct TkbErrosDespacho {
    const char *semClasse;     // %1 = the three-digit code
    const char *semOperacao;
};

extern const TkbErrosDespacho kErrosNomeBanco;
extern const TkbErrosDespacho kErrosDigitoNossoNumero;
extern const TkbErrosDespacho kErrosCampoLivre;
extern const TkbErrosDespacho kErrosGerarRemessa;
extern const TkbErrosDespacho kErrosLerRetorno;

[[noreturn]] void LancarErroDespacho(const char *Texto, const QString &Codigo);

// Finds "TkbBanco" + Codigo, runs one operation on a fresh rule object and
// releases it, also when the operation raises.
template <class F>
auto DespacharBanco(const QString &Codigo, const TkbErrosDespacho &Erros, F &&Operacao)
    -> decltype(Operacao(std::declval<TkbRegraBanco &>())) {
    std::unique_ptr<TkbRegraBanco> regra = CriarRegraBanco(QStringLiteral("TkbBanco") + Codigo);
    if (!regra) LancarErroDespacho(Erros.semClasse, Codigo);
    try {
        return Operacao(*regra);
    } catch (const TkbOperacaoAusente &) {
        LancarErroDespacho(Erros.semOperacao, Codigo);
    }
}

// The layouts' call of the bank's FormatarBoleto. Without a rule class or
// the operation the texts stay as given and the answer is false.
bool FormatarTextosBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                          QString &ANossoNumero, QString &ACarteira, QString &AEspecieDocumento,
                          QString &AUsoBanco);

} // namespace kavra::boleto
