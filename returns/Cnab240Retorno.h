#pragma once
#include "returns/RetornoFrame.h"

#include <optional>
#include <vector>

// Where one segment's fields sit in a CNAB 240 detail record.
struct SegmentoCnab240 {
    // How CAMPO_TOTAL joins the bank data; an O record of bank 356 carries
    // a branch and an account inside its barcode.
    enum class Forma { Conta, Nome, ContaNoBanco356 };

    QChar letra;
    Campo chave, fornecedor, banco, agencia, digitoAgencia, conta, digitoConta;
    Forma forma;
    Campo valorDocumento, valorPagamento, vencimento, pagamento;
};

// The item key of a record: the number looked up and the text shown as
// NUMERO_PAGAMENTO; none when the key cannot name an item.
struct ChaveItem {
    double numero = 0;
    QString texto;
};
using RegraChave = std::optional<ChaveItem> (*)(const QString &Chave);

// What sets one bank's CNAB 240 return apart from the others.
struct VariacaoCnab240 {
    enum class Cabecalho { ComoRegistro, Descartado, RecusaRemessa };
    enum class J52 { Posicoes15e18, Posicoes18, NaoSepara };
    enum class Situacao {
        Ir1ComAgendamento,   // IR1 "00" OK, "BD" OK and scheduled, AGENDAMENTO written
        Ir1,                 // IR1 "00" or "BD" OK, no AGENDAMENTO
        Qualquer00,          // "00" in any code OK, no AGENDAMENTO
    };

    Cabecalho cabecalho = Cabecalho::ComoRegistro;
    J52 j52 = J52::Posicoes15e18;
    RegraChave chave;
    Situacao situacao = Situacao::Ir1ComAgendamento;
    bool brancoSemSituacao = true;       // a blank payment date gives no situation
    bool tipoPorCodigo00 = false;        // the file kind follows a code "00" seen
    QStringList sqlLocaliza;             // empty: the frame's statement
    std::vector<SegmentoCnab240> segmentos;

    // Banco do Brasil's return, which the other banks vary.
    static VariacaoCnab240 Padrao();
};

// The template's key: its digits, leading zeros kept in the text.
std::optional<ChaveItem> ChaveDigitos(const QString &Chave);

// The reader of the CNAB 240 returns: lote headers give the payment form of
// the details that follow; eligible details are matched with their items.
class Cnab240Retorno : public RetornoJob {
public:
    Cnab240Retorno(TF_Processar_Retorno **Tela, VariacaoCnab240 Variacao);

protected:
    int LarguraLinha() const override { return 240; }
    void VerificaLinha(QByteArrayView Linha, qint64 Numero) const override;
    void Inicia() override;
    bool Cabecalho(const LinhaArquivo &Linha) override;
    void Registro(const LinhaArquivo &Linha) override;

private:
    bool J52(const LinhaArquivo &Linha) const;
    const SegmentoCnab240 *Segmento(QChar Letra) const;
    void Situacao(const LinhaArquivo &Linha, const SegmentoCnab240 &Seg, LinhaRetorno &Row) const;

    const VariacaoCnab240 m_variacao;
    std::optional<LinhaArquivo> m_headerLote;
    int m_elegiveis = 0;
};
