// The checks every remittance layout applies to every item it writes: one
// table, whatever the bank. A layout adds its own rules in ValidaItem.
#include "remittance/RemessaFrame.h"

#include "frame/Rotinas.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/core/TaxId.h"
#include "platform/ui/Application.h"

#include <array>
#include <cmath>

namespace {

bool soDigitos(QStringView S) {
    if (S.isEmpty()) return false;
    for (const QChar c : S)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString vazioOu(const QString &S) { return S.trimmed().isEmpty() ? QStringLiteral("(vazio)") : S.trimmed(); }

// The largest whole number of Digitos digits.
qint64 maximo(int Digitos) {
    qint64 m = 0;
    for (int i = 0; i < Digitos && i < 18; ++i) m = m * 10 + 9;
    return m;
}

QString reais(qint64 Centavos) { return kavra::ptbr::formatMoney(double(Centavos) / 100); }

bool hexadecimal(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// A random key: 32 hexadecimal digits, grouped 8-4-4-4-12 by dashes.
bool chaveAleatoria(QStringView S) {
    if (S.size() != 36) return false;
    for (qsizetype i = 0; i < S.size(); ++i) {
        const bool traco = i == 8 || i == 13 || i == 18 || i == 23;
        if (traco ? S[i] != u'-' : !hexadecimal(S[i])) return false;
    }
    return true;
}

bool email(QStringView S) {
    const qsizetype arroba = S.indexOf(u'@');
    if (arroba <= 0 || arroba != S.lastIndexOf(u'@') || S.size() > 77) return false;
    const QStringView dominio = S.mid(arroba + 1);
    const qsizetype ponto = dominio.indexOf(u'.');
    if (ponto <= 0 || dominio.endsWith(u'.')) return false;
    for (const QChar c : S)
        if (c <= u' ' || c.unicode() > 0x7E) return false;
    return true;
}

// "+" and the country code optional, then area code and number.
bool telefone(QStringView S) {
    const QStringView numero = S.startsWith(u'+') ? S.mid(1) : S;
    return soDigitos(numero) && numero.size() >= 10 && numero.size() <= 13;
}

} // namespace

QString BarrasDaLinhaDigitavel(const QString &Linha) {
    const QString l = Linha.trimmed();
    if (l.size() != 47 || !soDigitos(l)) return l;
    return l.left(4) + l.mid(32, 1) + l.mid(33, 14) + l.mid(4, 5) + l.mid(10, 10) + l.mid(21, 10);
}

bool RemessaJob::Boleto(const QString &Modalidade) const { return Modalidade == u"30" || Modalidade == u"31"; }
bool RemessaJob::PixPorChave(const QString &Modalidade) const { return Modalidade == u"45"; }
bool RemessaJob::Tributo(const QString &Modalidade) const {
    return UmDe(Modalidade, {u"16", u"17", u"18", u"21", u"22", u"23", u"24", u"25", u"26", u"27"});
}
bool RemessaJob::TributoComReceita(const QString &Modalidade) const {
    return Modalidade == u"16" || Modalidade == u"18";   // DARF and DARF Simples
}

QString RemessaJob::CodigoBarrasItem() const {
    const QString digito = Item(QStringLiteral("DIGITO_CODIGO_BARRA")).trimmed();
    return CompletaZerosEsquerda(Item(QStringLiteral("codigo_banco_fornecedor")).trimmed(), 3) + u'9' +
           (digito.isEmpty() ? QStringLiteral(" ") : digito.left(1)) +
           CompletaZerosEsquerda(Item(QStringLiteral("fator_vencimento")).trimmed(), 4) +
           MascaraCentavos(ItemValor(QStringLiteral("VALOR_DOCUMENTO")), 10) +
           CompletaEspacosDireita(Item(QStringLiteral("campo_livre")).trimmed(), 25);
}

// The table: which items a check applies to, and the check. A form the
// layout does not write is refused as such, its own checks aside.
void RemessaJob::VerificaItem() {
    const QString modalidade = Item(QStringLiteral("modalidade_pagamento")).trimmed();
    const bool escrita = !modalidade.isEmpty() && ModalidadeAceita(modalidade);
    const bool pix = escrita && PixPorChave(modalidade);
    const bool pixPorConta = pix && Item(QStringLiteral("TIPO_CHAVE")).trimmed() == u"05";
    struct Verificacao {
        bool aplica;
        QString (RemessaJob::*erro)() const;
    };
    const Verificacao verificacoes[] = {
        {true, &RemessaJob::ErroValor},
        {true, &RemessaJob::ErroDocumentoFavorecido},
        {(escrita && ContaDoFavorecido(modalidade)) || pixPorConta, &RemessaJob::ErroContaFavorecido},
        {escrita && Boleto(modalidade), &RemessaJob::ErroCodigoBarrasItem},
        {pix && !pixPorConta, &RemessaJob::ErroChavePix},
        {escrita && Tributo(modalidade), &RemessaJob::ErroTributo},
    };
    for (const Verificacao &v : verificacoes)
        if (v.aplica)
            if (const QString erro = (this->*v.erro)(); !erro.isEmpty()) Log(erro);
}

QString RemessaJob::ErroValor() const {
    if (ItemNulo(QStringLiteral("VALOR_BRUTO"))) return QStringLiteral("Valor do pagamento inválido ou não preenchido!");
    const qint64 centavos = kavra::toCents(ItemValor(QStringLiteral("VALOR_BRUTO")));
    if (centavos <= 0) return QStringLiteral("Valor do pagamento inválido ou não preenchido!");
    if (centavos > maximo(m_variacao.digitosValor))
        return QStringLiteral("Valor do pagamento ") + reais(centavos) + QStringLiteral(" maior que o limite do arquivo (") +
               reais(maximo(m_variacao.digitosValor)) + QStringLiteral(")!");
    return {};
}

QString RemessaJob::ErroDocumentoFavorecido() const {
    const QString documento = Item(QStringLiteral("cnpj_favorecido"));
    if (Item(QStringLiteral("tipo_pessoa_favorecido")).trimmed() == u"F")
        return kavra::taxid::cpfValido(documento)
                   ? QString()
                   : QStringLiteral("CPF do favorecido ") + vazioOu(documento) + QStringLiteral(" inválido ou não preenchido!");
    return kavra::taxid::cnpjValido(documento)
               ? QString()
               : QStringLiteral("CNPJ do favorecido ") + vazioOu(documento) + QStringLiteral(" inválido ou não preenchido!");
}

QString RemessaJob::ErroContaFavorecido() const {
    QStringList faltam;
    // A credit's missing bank is told apart already (ValidaFavorecido).
    if (!CreditoEmConta(Item(QStringLiteral("modalidade_pagamento")).trimmed()) &&
        Item(QStringLiteral("codigo_banco_fornecedor")).trimmed().toLongLong() <= 0)
        faltam << QStringLiteral("banco");
    if (SomenteNumeros(Item(QStringLiteral("codigo_agencia_fornecedor"))).toLongLong() <= 0) faltam << QStringLiteral("agência");
    if (SomenteNumeros(Item(QStringLiteral("conta_corrente"))).toLongLong() <= 0) faltam << QStringLiteral("conta");
    if (faltam.isEmpty()) return {};
    return QStringLiteral("Crédito em conta sem ") + faltam.join(QStringLiteral(", ")) + QStringLiteral(" do favorecido!");
}

QString RemessaJob::ErroCodigoBarrasItem() const {
    const QString codigo = CodigoBarrasItem();
    if (!soDigitos(codigo) || codigo.size() != 44)
        return QStringLiteral("Código de barras do boleto ") + vazioOu(codigo) + QStringLiteral(" não tem 44 dígitos!");
    std::array<int, 44> digitos{};
    for (int i = 0; i < 44; ++i) digitos[size_t(i)] = codigo.at(i).digitValue();
    if (kavra::barcodeGeneralDigit(digitos) != digitos[4])
        return QStringLiteral("Dígito verificador do código de barras ") + codigo + QStringLiteral(" não confere!");
    return {};
}

QString RemessaJob::ErroChavePix() const {
    const QString tipo = Item(QStringLiteral("TIPO_CHAVE")).trimmed();
    const QString chave = Item(QStringLiteral("CHAVE_PIX")).trimmed();
    if (chave.isEmpty()) return QStringLiteral("Chave PIX não preenchida!");
    bool confere = false;
    if (tipo == u"01") confere = telefone(chave);
    else if (tipo == u"02") confere = email(chave);
    else if (tipo == u"03") confere = kavra::taxid::cpfValido(chave) || kavra::taxid::cnpjValido(chave);
    else if (tipo == u"04") confere = chaveAleatoria(chave);
    else return QStringLiteral("Tipo da chave PIX ") + vazioOu(tipo) + QStringLiteral(" inválido ou não preenchido!");
    if (confere) return {};
    return QStringLiteral("Chave PIX ") + chave + QStringLiteral(" não confere com o seu tipo (") + tipo + QStringLiteral(")!");
}

QString RemessaJob::ErroTributo() const {
    QStringList faltam;
    if (SomenteNumeros(Item(QStringLiteral("ID_CONTRIBUINTE"))).isEmpty()) faltam << QStringLiteral("identificação do contribuinte");
    const QString receita = Item(QStringLiteral("CODIGO_RECEITA_TRIBUTO")).trimmed();
    if (TributoComReceita(Item(QStringLiteral("modalidade_pagamento")).trimmed()) && !soDigitos(receita))
        faltam << QStringLiteral("código da receita");
    if (faltam.isEmpty()) return {};
    return QStringLiteral("Tributo sem ") + faltam.join(QStringLiteral(", ")) + QStringLiteral(" (numérico)!");
}

void RemessaJob::RecusaLoteGrandeDemais(qint64 Registros, qint64 Limite, const QString &Onde) const {
    if (Registros <= Limite) return;
    kavra::ui::Application::instance().dialogs().information(
        QStringLiteral("O lote de pagamento precisaria de ") + QString::number(Registros) +
        QStringLiteral(" registros, mas ") + Onde + QStringLiteral(" comporta no máximo ") + QString::number(Limite) +
        QStringLiteral(". Divida os pagamentos em lotes menores: nenhum arquivo foi gerado."));
    throw kavra::Abort();
}
