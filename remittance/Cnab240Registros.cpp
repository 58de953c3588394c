// The CNAB 240 records and rules that several banks write alike. Each record
// is written field by field in position order; the comment on a line gives
// the positions it fills.
#include "remittance/RemessaFrame.h"

#include "frame/Rotinas.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/DueDateFactor.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Query.h"
#include "remittance/RemessaRotinas.h"

#include <array>

using kavra::db::Query;

Registro Cnab240Job::InicioSegmento(const QString &Banco, const QString &Codigo) const {
    Registro r;
    r.N(Banco, 3)                                              // 1-3
        .N(NumeroLote(), 4)    // 4-7
        .L(QStringLiteral("3"))                                // 8
        .N(NumeroSegmento, 5)                                  // 9-13
        .A(Codigo, 1);                                         // 14
    return r;
}

Registro Cnab240Job::InicioHeaderLote(const QString &Banco, const QString &Versao, const QString &Servico) const {
    Registro r;
    r.N(Banco, 3)                                              // 1-3
        .N(NumeroLote(), 4)    // 4-7
        .L(QStringLiteral("1"))                                // 8
        .L(QStringLiteral("C"))                                // 9
        .N(Servico, 2)                                         // 10-11
        .N(ModalidadeLote(), 2)                                // 12-13
        .N(Versao, 3)                                          // 14-16
        .B(1);                                                 // 17
    return r;
}

Registro &Cnab240Job::Empresa(Registro &R, const QString &Convenio) const {
    Query &p = Parametro();
    const QString digito = Texto(p, QStringLiteral("digito_conta"));
    R.N(QString::number(Texto(p, QStringLiteral("tipo_inscricao_empresa")).trimmed().toInt()), 1)   // 18
        .Digitos(Texto(p, QStringLiteral("cnpj_empresa")), 14)            // 19-32
        .A(Convenio, 20)                                                                          // 33-52
        .N(Primeiros(Texto(p, QStringLiteral("codigo_agencia")), 5), 5)                            // 53-57
        .A(Primeiros(Texto(p, QStringLiteral("digito_agencia")), 1), 1)                            // 58
        .N(Primeiros(Texto(p, QStringLiteral("numero_conta")), 12), 12)                            // 59-70
        .A(Caractere(digito, 1).toUpper(), 1)                                                     // 71
        .A(Caractere(digito, 2).toUpper(), 1)                                                     // 72
        .L(NomeCampo(Texto(p, QStringLiteral("razao_social_empresa")), 30));                      // 73-102
    return R;
}

Registro &Cnab240Job::EnderecoEmpresa(Registro &R, const QString &Numero) const {
    Query &p = Parametro();
    R.L(NomeCampo(Texto(p, QStringLiteral("endereco")), 30))   // 143-172
        .A(Numero, 20)                                    // 173-192
        .L(NomeCampo(Texto(p, QStringLiteral("cidade")), 20))  // 193-212
        .N(Texto(p, QStringLiteral("cep")), 5)            // 213-217
        .N(Texto(p, QStringLiteral("complemento_cep")), 3)   // 218-220
        .L(NomeCampo(Texto(p, QStringLiteral("uf")), 2));    // 221-222
    return R;
}

Registro &Cnab240Job::GeracaoArquivo(Registro &R, const QString &Versao, const QString &Densidade) const {
    const kavra::DateTime agora = kavra::DateTime::now();
    R.L(QStringLiteral("1"))                                                 // 143
        .L(kavra::ptbr::formatDateTime(QStringLiteral("ddmmyyyy"), agora))   // 144-151
        .L(kavra::ptbr::formatDateTime(QStringLiteral("hhnnss"), agora))     // 152-157
        .N(Texto(Pagamento(), QStringLiteral("numero_pagamento")), 6)        // 158-163
        .N(Versao, 3)                                                        // 164-166
        .N(Densidade, 5);                                                    // 167-171
    return R;
}

const FormaCnab240 *Cnab240Job::Forma(const QList<FormaCnab240> &Tabela, const QString &Modalidade) {
    for (const FormaCnab240 &f : Tabela)
        if (f.modalidades.contains(Modalidade)) return &f;
    return nullptr;
}

QStringList Cnab240Job::SegmentosDaForma(const FormaCnab240 *Forma) const {
    if (!Forma) return {};
    QStringList segmentos = Forma->segmentos;
    if (ItemValor(QStringLiteral("PAGAMENTO_FGTS")) != 1) segmentos.removeAll(QStringLiteral("W"));
    return segmentos;
}

QString Cnab240Job::VersaoDaForma(const FormaCnab240 *Forma) const {
    if (Forma) return Forma->versao;
    return LoteComFgts() ? QStringLiteral("012") : QStringLiteral("000");
}

Registro &Cnab240Job::ContaFavorecido(Registro &R) const {
    const QString digito = Item(QStringLiteral("digito_conta_corrente")).trimmed();
    R.N(Item(QStringLiteral("codigo_banco_fornecedor")), 3)                       // 21-23
        .N(Item(QStringLiteral("codigo_agencia_fornecedor")), 5)                  // 24-28
        .A(Primeiros(Item(QStringLiteral("digito_agencia_fornecedor")), 1), 1)    // 29
        .N(Item(QStringLiteral("conta_corrente")), 12)                            // 30-41
        .A(Caractere(digito, 1), 1)                                               // 42
        .A(Caractere(digito, 2), 1);                                              // 43
    return R;
}

Registro &Cnab240Job::CreditoFavorecido(Registro &R, const QString &Chave) const {
    NomeCampo(R, Item(QStringLiteral("razao_social_favorecido")), 30)     // 44-73
        .A(Chave, 20)                                                 // 74-93
        .Data(DataPagamento())                                        // 94-101
        .L(QStringLiteral("BRL"))                                     // 102-104
        .Zeros(15)                                                    // 105-119
        .Centavos(ValorPago, 15)                                      // 120-134
        .B(20)                                                        // 135-154
        .Zeros(8)                                                     // 155-162
        .Zeros(15);                                                   // 163-177
    return R;
}

QString Cnab240Job::TipoPessoa(const QString &Column) const {
    return Item(Column) == u"F" ? QStringLiteral("1") : QStringLiteral("2");
}

QString Cnab240Job::TipoContaFavorecido() const {
    const QString tipo = Item(QStringLiteral("TIPO_CONTA_TITULO_PAGAR")).trimmed();
    return tipo == u"02" || tipo == u"12" ? QStringLiteral("PP") : QStringLiteral("CC");
}

QString Cnab240Job::ChaveItem() const {
    return Item(QStringLiteral("tipo")) + Item(QStringLiteral("sequencial_item_pagamento")).trimmed();
}

QString Cnab240Job::CodigoBarrasInformado() const {
    return CompletaZerosEsquerda(Item(QStringLiteral("codigo_banco_fornecedor")), 3) + QStringLiteral("9") +
           CompletaZerosEsquerda(Primeiros(Item(QStringLiteral("DIGITO_CODIGO_BARRA")), 1), 1) +
           CompletaZerosEsquerda(Item(QStringLiteral("fator_vencimento")), 4) +
           MascaraCentavos(ItemValor(QStringLiteral("VALOR_DOCUMENTO")), 10) +
           CompletaEspacosDireita(RemoveAcentos(Item(QStringLiteral("campo_livre"))).toUpper(), 25);
}

QString Cnab240Job::CodigoBarrasMontado(kavra::DateTime Vencimento) const {
    try {
        return CodigoBarras(Vencimento);
    } catch (const kavra::Exception &) {
        return CodigoBarrasInformado();
    }
}

QString Cnab240Job::CodigoBarras(kavra::DateTime Vencimento) const {
    if (ItemValor(QStringLiteral("VALOR_DOCUMENTO")) != 0) return CodigoBarrasInformado();
    const QString banco = CompletaZerosEsquerda(Item(QStringLiteral("codigo_banco_fornecedor")), 3);
    const QString livre = CompletaEspacosDireita(RemoveAcentos(Item(QStringLiteral("campo_livre"))).toUpper(), 25);
    QString codigo = banco + QStringLiteral("9") + QStringLiteral("0") +
                     CompletaZerosEsquerda(QString::number(kavra::dueDateFactor(Vencimento)), 4) +
                     MascaraCentavos(ItemValor(QStringLiteral("VALOR_BRUTO")), 10) + livre;
    if (codigo.size() != 44) throw kavra::Exception(u"'"_qs + codigo + u"' não é um código de barras válido"_qs);
    std::array<int, 44> digitos{};
    for (int i = 0; i < 44; ++i) {
        const QChar c = codigo.at(i);
        if (!c.isDigit()) throw kavra::Exception(u"'"_qs + codigo + u"' não é um código de barras válido"_qs);
        digitos[size_t(i)] = c.digitValue();
    }
    codigo[4] = QChar(u'0' + kavra::barcodeGeneralDigit(digitos));
    return codigo;
}

Registro &Cnab240Job::FavorecidoSegmentoB(Registro &R) const {
    R.L(TipoPessoa(QStringLiteral("tipo_pessoa_favorecido")))                          // 18
        .Digitos(Item(QStringLiteral("cnpj_favorecido")), 14);  // 19-32
    return EnderecoFavorecido(R);                                                        // 33-127
}

Registro &Cnab240Job::EnderecoFavorecido(Registro &R) const {
    const QString cep = Numero8(Item(QStringLiteral("CEP_FORNECEDOR")));
    NomeCampoAcc(R, Item(QStringLiteral("endereco_fornecedor")), 30)                     // 33-62
        .B(5)                                                                            // 63-67
        .B(15);                                                                          // 68-82
    NomeCampoAcc(R, Item(QStringLiteral("BAIRRO_FORNECEDOR")), 15);                      // 83-97
    NomeCampoAcc(R, Item(QStringLiteral("CIDADE_FORNECEDOR")), 20)                       // 98-117
        .N(QStringView(cep).mid(0, 5), 5)                                                // 118-122
        .A(QStringView(cep).mid(5, 3), 3)                                                // 123-125
        .A(Item(QStringLiteral("UF_FORNECEDOR")).toUpper(), 2);                          // 126-127
    return R;
}

Registro Cnab240Job::SegmentoBFavorecido(const QString &Banco) const {
    Registro r = InicioSegmento(Banco, QStringLiteral("B"));
    r.B(3);                                                                              // 15-17
    FavorecidoSegmentoB(r)                                                               // 18-127
        .Data(ItemData(QStringLiteral("data_vencimento_sem_formato")))                   // 128-135
        .Centavos(ValorPago, 15)                                                         // 136-150
        .Centavos(ItemValor(QStringLiteral("ABATIMENTO")), 15)                           // 151-165
        .Centavos(Deducoes, 15)                                                          // 166-180
        .Centavos(ItemValor(QStringLiteral("VALOR_MORA")), 15)                           // 181-195
        .Zeros(15);                                                                      // 196-210
    return r;
}

QString Cnab240Job::SegmentoJ52(const QString &Banco, const QString &Movimento) const {
    Registro r = InicioSegmento(Banco, QStringLiteral("J"));
    r.B(1)                      // 15
        .L(Movimento)           // 16-17
        .L(QStringLiteral("52"));   // 18-19
    SacadorJ52(PartesJ52(r));   // 20-240
    return r.texto();
}

Registro &Cnab240Job::PartesJ52(Registro &R) const {
    R.L(TipoPessoa(QStringLiteral("TIPO_PESSOA_PAGADOR")))                               // 20
        .Digitos(Item(QStringLiteral("CNPJ_CPF_PAGADOR")), 15)    // 21-35
        .L(NomeCampoAcc(Item(QStringLiteral("RAZAO_SOCIAL_PAGADOR")), 40))                 // 36-75
        .L(TipoPessoa(QStringLiteral("TIPO_PESSOA_FAVORECIDO")))                         // 76
        .Digitos(Item(QStringLiteral("CNPJ_FAVORECIDO")), 15)     // 77-91
        .L(NomeCampoAcc(Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")), 40));             // 92-131
    return R;
}

Registro &Cnab240Job::SacadorJ52(Registro &R) const {
    R.L(TipoPessoa(QStringLiteral("TIPO_PESSOA_SACADOR")))                               // 132
        .Digitos(Item(QStringLiteral("CNPJ_CPF_SACADOR")), 15)    // 133-147
        .L(NomeCampoAcc(Item(QStringLiteral("RAZAO_SOCIAL_SACADOR")), 40))                 // 148-187
        .B(53);                                                                            // 188-240
    return R;
}

QString Cnab240Job::SegmentoW(const QString &Banco) const {
    Registro r = InicioSegmento(Banco, QStringLiteral("W"));
    r.L(QStringLiteral("1"))                                                                 // 15
        .L(QStringLiteral("1"))                                                              // 16
        .B(80)                                                                               // 17-96
        .B(80)                                                                               // 97-176
        .L(QStringLiteral("01"))                                                             // 177-178
        .A(Primeiros(Item(QStringLiteral("codigo_receita_tributo")), 6), 6)                  // 179-184
        .A(Primeiros(Item(QStringLiteral("tipo_contribuinte")), 2), 2)                       // 185-186
        .A(Primeiros(SomenteAlfanumericos(Item(QStringLiteral("id_contribuinte"))), 14), 14)   // 187-200
        .A(Primeiros(Item(QStringLiteral("id_fgts")), 16), 16)                               // 201-216
        .N(Primeiros(Item(QStringLiteral("numero_lacre_conect_social")), 9), 9)              // 217-225
        .N(Primeiros(Item(QStringLiteral("digito_lacre_conect_social")), 2), 2)              // 226-227
        .B(13);                                                                              // 228-240
    return r.texto();
}

QString Cnab240Job::SegmentoJ(const QString &Banco, const QString &Barras, kavra::DateTime Vencimento,
                              const QString &Chave, const QString &NossoNumero) const {
    Registro r = InicioSegmento(Banco, QStringLiteral("J"));
    r.L(QStringLiteral("0"))                                                    // 15
        .L(QStringLiteral("00"))                                                // 16-17
        .N(RemoveAcentos(Barras).toUpper(), 44)                                 // 18-61
        .L(NomeCampo(Item(QStringLiteral("razao_social_favorecido")), 30))      // 62-91
        .Data(Vencimento)                                                       // 92-99
        .Centavos(ValorPago - Acrescimos + Deducoes, 15)                        // 100-114
        .Centavos(Deducoes, 15)                                                 // 115-129
        .Centavos(Acrescimos, 15)                                               // 130-144
        .Data(DataPagamento())                                                  // 145-152
        .Centavos(ValorPago, 15)                                                // 153-167
        .Zeros(15)                                                              // 168-182
        .L(NomeCampo(Chave, 20))                                                // 183-202
        .A(Primeiros(NossoNumero, 20), 20)                                      // 203-222
        .N(Item(QStringLiteral("codigo_indice")), 2)                            // 223-224
        .B(16);                                                                 // 225-240
    return r.texto();
}

QString Cnab240Job::SegmentoO(const QString &Banco, kavra::DateTime Vencimento, kavra::DateTime PagamentoBoleto,
                              const QString &Chave, double Valor) const {
    Registro r = InicioSegmento(Banco, QStringLiteral("O"));
    r.L(QStringLiteral("0"))                                                                  // 15
        .L(QStringLiteral("00"))                                                              // 16-17
        .A(RemoveAcentos(Primeiros(Item(QStringLiteral("codigo_barra_boleto")), 44)).toUpper(), 44)   // 18-61
        .L(NomeCampo(Item(QStringLiteral("razao_social_favorecido")), 30))                            // 62-91
        .Data(Vencimento)                                                                     // 92-99
        .Data(PagamentoBoleto)                                                                // 100-107
        .Centavos(Valor, 15)                                                                  // 108-122
        .L(NomeCampo(Chave, 20))                                                              // 123-142
        .A(Primeiros(Item(QStringLiteral("nosso_numero")), 20), 20)                           // 143-162
        .B(78);                                                                               // 163-240
    return r.texto();
}

QString Cnab240Job::SegmentoN(const QString &Banco, const QString &Chave, bool NumerosNosCodigos) const {
    const QString forma = ModalidadeLote();
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    const QString exercicio = Item(QStringLiteral("exercicio"));
    const double multa = ItemValor(QStringLiteral("MULTA"));
    const double mora = ItemValor(QStringLiteral("VALOR_MORA"));
    const double outras = ItemValor(QStringLiteral("valor_outras_entidades"));
    const auto codigo = [&](Registro &r, const QString &s, int n) -> Registro & {
        return NumerosNosCodigos ? r.N(Primeiros(s, n), n) : r.A(Primeiros(s, n), n);
    };
    const auto digitos = [this](const QString &column, int n) {
        return Primeiros(RemoveAcentos(SomenteNumeros(Item(column))), n);
    };

    Registro r = InicioSegmento(Banco, QStringLiteral("N"));
    r.L(QStringLiteral("0"))                                                              // 15
        .L(QStringLiteral("00"))                                                          // 16-17
        .L(NomeCampo(Chave, 20))                                                          // 18-37
        .B(20)                                                                            // 38-57
        .L(NomeCampo(Item(QStringLiteral("nome_contribuinte")), 30))                      // 58-87
        .Data(DataPagamento())                                                            // 88-95
        .Centavos(ValorPago, 15);                                                         // 96-110
    codigo(r, Item(QStringLiteral("codigo_receita_tributo")), 6);                         // 111-116
    r.N(Primeiros(Item(QStringLiteral("tipo_contribuinte")), 2), 2)                       // 117-118
        .Digitos(Item(QStringLiteral("id_contribuinte")), 14);   // 119-132
    if (forma == u"16") {   // DARF
        r.A(Primeiros(forma, 2), 2)                                                       // 133-134
            .N(Primeiros(exercicio, 8), 8);                                               // 135-142
        codigo(r, Item(QStringLiteral("numero_referencia_tributo")), 17);                 // 143-159
        r.Centavos(ValorPago, 15)                                                         // 160-174
            .Centavos(multa, 15)                                                          // 175-189
            .Centavos(outras + mora, 15)                                                  // 190-204
            .Data(vencimento)                                                             // 205-212
            .B(18);                                                                       // 213-230
    } else if (forma == u"17") {   // GPS
        r.A(Primeiros(forma, 2), 2)                                                       // 133-134
            .N(Primeiros(exercicio, 6), 6)                                                // 135-140
            .Centavos(ValorPago, 15)                                                      // 141-155
            .Centavos(outras, 15)                                                         // 156-170
            .Zeros(15)                                                                    // 171-185
            .B(45);                                                                       // 186-230
    } else if (forma == u"18") {   // DARF Simples
        const double receita = ItemValor(QStringLiteral("valor_receita_bruta_acumulada"));
        const qint64 percentual = receita == 0 ? 0 : qint64(kavra::roundHalfEven(ValorPago / receita * 10000));
        r.A(Primeiros(forma, 2), 2)                                                       // 133-134
            .N(Primeiros(exercicio, 8), 8)                                                // 135-142
            .Centavos(receita, 15)                                                        // 143-157
            .N(MascaraZeros(percentual, 7), 7)                                            // 158-164
            .Centavos(ValorPago, 15)                                                      // 165-179
            .Centavos(multa, 15)                                                          // 180-194
            .Centavos(outras + mora, 15)                                                  // 195-209
            .B(21);                                                                       // 210-230
    } else if (forma == u"21") {   // DARJ
        r.N(digitos(QStringLiteral("inscricao_estadual_tributo"), 8), 8)                  // 133-140
            .N(digitos(QStringLiteral("numero_titulo"), 16), 16)                          // 141-156
            .Centavos(ValorPago, 15)                                                      // 157-171
            .Zeros(15)                                                                    // 172-186
            .Centavos(mora, 15)                                                           // 187-201
            .Centavos(multa, 15)                                                          // 202-216
            .Data(vencimento)                                                             // 217-224
            .N(Primeiros(exercicio, 6), 6);                                               // 225-230
    } else {   // GARE-SP: 22 ICMS, 23 DR, 24 ITCMD
        r.N(Primeiros(forma, 2), 2)                                                       // 133-134
            .Data(vencimento)                                                             // 135-142
            .N(digitos(QStringLiteral("inscricao_estadual_tributo"), 12), 12)             // 143-154
            .N(digitos(QStringLiteral("codigo_divida_ativa"), 13), 13)                    // 155-167
            .N(Primeiros(exercicio, 6), 6)                                                // 168-173
            .N(digitos(QStringLiteral("numero_parcela_notificacao"), 13), 13)             // 174-186
            .Centavos(ValorPago, 15)                                                      // 187-201
            .Centavos(outras + mora, 14)                                                  // 202-215
            .Centavos(multa, 14)                                                          // 216-229
            .B(1);                                                                        // 230
    }
    r.B(10);                                                                              // 231-240
    return r.texto();
}

QString Cnab240Job::TrailerLoteComum(const QString &Banco, bool ZerosNoFim) const {
    Registro r;
    r.N(Banco, 3)                                              // 1-3
        .N(NumeroLote(), 4)    // 4-7
        .L(QStringLiteral("5"))                                // 8
        .B(9)                                                  // 9-17
        .N(qint64(QtdeRegistrosLote), 6)                       // 18-23
        .Centavos(ValorTotalLote, 18)                          // 24-41
        .Zeros(18);                                            // 42-59
    if (ZerosNoFim) r.Zeros(6);                                // 60-65
    else r.B(6);
    r.B(175);                                                  // 66-240
    return r.texto();
}

QString Cnab240Job::TrailerArquivoComum(const QString &Banco, bool ZerosNoFim) const {
    Registro r;
    r.N(Banco, 3)                                                                          // 1-3
        .L(QStringLiteral("9999"))                                                         // 4-7
        .L(QStringLiteral("9"))                                                            // 8
        .B(9)                                                                              // 9-17
        .N(Lote().isEmpty() ? QString() : Texto(Lote(), QStringLiteral("qtde_lotes")), 6)   // 18-23
        .N(qint64(Senha().QtdeRegistrosArquivo), 6);                                       // 24-29
    if (ZerosNoFim) r.Zeros(6);                                                            // 30-35
    else r.B(6);
    r.B(205);                                                                              // 36-240
    return r.texto();
}

QString Cnab240Job::HeaderArquivoComum(const QString &Banco, const QString &NomeBanco, const QString &Versao,
                                       const QString &Densidade) const {
    const bool pix = Valor(Pagamento(), QStringLiteral("remessa_pix")) == 1;
    Registro r;
    r.N(Banco, 3)                                  // 1-3
        .L(QStringLiteral("0000"))                 // 4-7
        .L(QStringLiteral("0"))                    // 8
        .B(9);                                     // 9-17
    Empresa(r, Texto(Parametro(), QStringLiteral("codigo_convenio_pagamento")));   // 18-102
    r.L(NomeCampo(NomeBanco, 30))                                                  // 103-132
        .B(10);                                    // 133-142
    GeracaoArquivo(r, Versao, Densidade);          // 143-171
    r.A(pix ? QStringLiteral("PIX") : QString(), 20)   // 172-191
        .B(49);                                    // 192-240
    return r.texto();
}

QString Cnab240Job::HeaderLoteComum(const QString &Banco, const QString &Versao, const QString &Convenio,
                                    const QString &Finalidade) const {
    Registro r = InicioHeaderLote(Banco, Versao, FinalidadeLote());   // 1-17
    Empresa(r, Convenio);                                      // 18-102
    r.B(40);                                                   // 103-142
    EnderecoEmpresa(r);                                        // 143-222
    r.A(Finalidade, 2)                                         // 223-224
        .B(16);                                                // 225-240
    return r.texto();
}
