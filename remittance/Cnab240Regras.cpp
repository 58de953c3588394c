// The step-2 rules that several CNAB 240 layouts apply alike.
#include "remittance/RemessaFrame.h"

#include "frame/Rotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"

// Segment J carries the barcode built from the boleto's data: what would
// keep it from being built is found in step 2, before any file is written.
QString Cnab240Job::ErroCodigoBarras(kavra::DateTime Vencimento) {
    // Blanks around the field are dropped before it is counted, so a padded column passes if 25
    // digits remain.
    const QString livre = Item(QStringLiteral("campo_livre")).trimmed();
    // The size alone would let 25 characters with a dash or a letter through; comparing with the
    // digits-only form refuses them.
    if (livre.size() != 25 || SomenteNumeros(livre) != livre)
        return QStringLiteral("o campo livre ") + livre + QStringLiteral(" deve ter 25 dígitos!");
    // Stays empty when CodigoBarras throws a kavra::Exception, so the size test below turns that
    // failure into an error text.
    QString codigo;
    try {
        codigo = CodigoBarras(Vencimento);
    } catch (const kavra::Exception &) {
    }
    if (codigo.size() != 44 || SomenteNumeros(codigo) != codigo)
        return QStringLiteral("o código ") + codigo + QStringLiteral(" montado com os dados do boleto não tem 44 dígitos!");
    return {};
}

// Drops the first dash and the first slash from the leading 10 characters, then wants a number:
// "12345-1/2" becomes 1234512 and passes, while "1.234" is logged. Titles of another tipo,
// modality or document type leave unchecked.
void Cnab240Job::ValidaNumeroTitulo() {
    if (Item(QStringLiteral("tipo")) != u'D' ||
        QStringView(Item(QStringLiteral("modalidade_pagamento"))).trimmed() != u"01"_qs)
        return;
    // A view of the item's text, not a copy, so it is used up before the next Item call.
    const QStringView tipo = QStringView(Item(QStringLiteral("TIPO_DOCUMENTO"))).trimmed();
    if (tipo != u"01"_qs && tipo != u"03"_qs) return;
    QString numero = Primeiros(Item(QStringLiteral("NUMERO_TITULO")), 10);
    if (const qsizetype i = numero.indexOf(u'-'); i >= 0) numero.remove(i, 1);
    if (const qsizetype i = numero.indexOf(u'/'); i >= 0) numero.remove(i, 1);
    // As a plain number with a decimal comma: a thousands dot does not read.
    if (numero.contains(u'.') || !kavra::ptbr::parseFloat(numero.trimmed()))
        Log(QStringLiteral(
            "Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"));
}

// Looser than ErroCodigoBarras: it asks for filled fields and at least 5 characters, not for
// digits or an exact length.
void Cnab240Job::ValidaLeituraBoleto() {
    if (RecusadoNaTabela(Verificacao::CodigoBarras)) return;
    const QString banco = Item(QStringLiteral("codigo_banco_fornecedor")).trimmed();
    // Bank 237 is judged by NOSSO_NUMERO, any other bank by CAMPO_LIVRE.
    const QString dados =
        (banco == u"237" ? Item(QStringLiteral("NOSSO_NUMERO")) : Item(QStringLiteral("CAMPO_LIVRE"))).trimmed();
    if (dados.size() < 5 || Item(QStringLiteral("DIGITO_CODIGO_BARRA")).trimmed().isEmpty() ||
        Item(QStringLiteral("CODIGO_INDICE")).trimmed().isEmpty())
        Log(QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
}

// Neither this rule nor ValidaCarteira tests the modality its message names, so the caller must
// choose the titles they apply to.
void Cnab240Job::ValidaFatorVencimento() {
    if (Item(QStringLiteral("FATOR_VENCIMENTO")).trimmed().isEmpty())
        Log(QStringLiteral(
            "O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"));
}

void Cnab240Job::ValidaCarteira() {
    if (ItemValor(QStringLiteral("codigo_banco_fornecedor")) == 237 && Item(QStringLiteral("CARTEIRA")).trimmed().isEmpty())
        Log(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
}

// One message covers the four fields, so an item missing several of them is logged once.
void Cnab240Job::ValidaContaFavorecido() {
    if (RecusadoNaTabela(Verificacao::ContaFavorecido)) return;
    const auto vazio = [this](const QString &Column) { return QStringView(Item(Column)).trimmed().isEmpty(); };
    if (vazio(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")) || vazio(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")) ||
        vazio(QStringLiteral("CONTA_CORRENTE")) || vazio(QStringLiteral("DIGITO_CONTA_CORRENTE")))
        Log(QStringLiteral(
            "Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"));
}

// Answers to the same table entry as ValidaContaFavorecido, but leaves the account number and its
// digit out.
void Cnab240Job::ValidaAgenciaFavorecido() {
    if (RecusadoNaTabela(Verificacao::ContaFavorecido)) return;
    if (ItemVazio(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")) || ItemVazio(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")))
        Log(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
}

// The table is asked first, so an item it refuses never has its barcode built and gets no second
// message here.
void Cnab240Job::ValidaCodigoBarras(kavra::DateTime Vencimento) {
    if (RecusadoNaTabela(Verificacao::CodigoBarras)) return;
    if (const QString erro = ErroCodigoBarras(Vencimento); !erro.isEmpty())
        Log(QStringLiteral("Código de barras/campo livre inválido: ") + erro);
}
