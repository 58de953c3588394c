/*
 * Checks payment codes and spreads them over the modality row. For boletos, VerificaCodigoBoleto
 * returns clean digits, which SetarCodBarraBoleto cuts by the positions configured for the row's
 * barcode type; the grid functions then show and write back those same columns. For bills and
 * taxes, DecompoeCodBarraArrecadacao turns a collection barcode into blocks, value and date, and
 * GravaContaTributo stores them. VerificaBloco serves the bill typed in blocks and yields the
 * barcode to decompose. The two families use different layouts, so a code of one must not go
 * through the functions of the other.
 */
#include "payables/CodigoBarras.h"

#include "frame/Rotinas.h"
#include "frame/U_KAVRA.h"
#include "platform/core/DueDateFactor.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

#include <QDate>
#include <QLocale>

#include <map>

using kavra::db::DataSet;
using kavra::db::DataSetState;
using kavra::db::Field;
using kavra::db::FieldType;

namespace CodigoBarras {
namespace {

[[noreturn]] void recusa(const QString &texto) {
    kavra::ui::Application::instance().dialogs().error(texto);
    throw kavra::Abort();
}

// QChar::isDigit also accepts digits of other scripts, hence the upper bound at '9'. An empty text
// is refused.
bool soDigitos(const QString &s) {
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > '9') return false;
    return !s.isEmpty();
}

// Columns a code never writes: the row's keys, the paid amount, and the
// paying bank (the boleto's own bank stays in its barcode).
bool colunaProtegida(const QString &coluna) {
    static const QStringList protegidas{QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                        QStringLiteral("VALOR"), QStringLiteral("CODIGO_BANCO")};
    return protegidas.contains(coluna, Qt::CaseInsensitive);
}

struct Config {
    QString nomeCampo, descricao;
    int posicao = 0, tamanho = 0;
};

// The configured fields of a barcode type for a layout, in their order.
std::vector<Config> configuracao(double IdTipoCodBar, Leiaute Tipo) {
    // Without a type there is nothing to look up, and an empty list tells the callers so. Names
    // are trimmed and put in upper case because SetarCodBarraBoleto compares them exactly and uses
    // them as map keys. ORDEM decides how pieces of the same column are joined.
    std::vector<Config> out;
    if (IdTipoCodBar <= 0) return out;
    auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #6018 */ NOME_CAMPO, DESCRICAO, POSICAO, TAMANHO\n"
                                         "  FROM KAVRA_FIN.V_CONFIG_BOLETO\n"
                                         " WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR AND TIPO = :TIPO\n"
                                         " ORDER BY ORDEM"),
                          {{QStringLiteral("ID_TIPO_CODBAR"), IdTipoCodBar}, {QStringLiteral("TIPO"), int(Tipo)}});
    for (; !q->eof(); q->next())
        out.push_back({q->fieldByName(QStringLiteral("NOME_CAMPO")).asString().trimmed().toUpper(),
                       q->fieldByName(QStringLiteral("DESCRICAO")).asString(), int(q->fieldByName(QStringLiteral("POSICAO")).asInteger()),
                       int(q->fieldByName(QStringLiteral("TAMANHO")).asInteger())});
    return out;
}

// A number as the grid and the joined pieces write it: at most two decimals.
QString numeroTexto(double v) {
    // Zeros are cut only while a decimal point remains, so whole numbers keep theirs: "100.00"
    // shrinks through "100.0" and "100." to "100" and stops, and "10.50" becomes "10.5".
    QString s = QString::number(v, 'f', 2);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.'))) s.chop(1);
    return s;
}

// An empty column shows empty, so that saving the grid back stores no 0.
QString valorGrade(const Field &campo) {
    if (campo.isNull()) return {};
    if (campo.dataType() == FieldType::Float || campo.dataType() == FieldType::Integer) return numeroTexto(campo.asFloat());
    return campo.value().toString();
}

// A row without the column counts as having no type, the same as a null or zero one.
double tipoCodBar(DataSet &Modalidade) {
    const Field *f = Modalidade.findField(QStringLiteral("ID_TIPO_CODBAR"));
    return f ? f->asFloat() : 0;
}

// The third digit of a collection barcode selects the modulus of its check digits: 6 and 7 mean
// modulo 10, and other values fall to modulo 11.
int moduloDoValor(QChar identificador) { return identificador == u'6' || identificador == u'7' ? 10 : 11; }

// The date a collection barcode carries where its segment's layout puts it.
kavra::DateTime vencimentoArrecadacao(const QString &codigo, kavra::DateTime emissao) {
    // The length is tested first because at(1) needs a second digit.
    if (codigo.size() != 44) return {};
    // Segment 6 has its date four positions further on than the others. The eight digits are read
    // as year, month and day: "20250310" is 10 March 2025. This area can hold other data, so
    // digits that form no real date mean no due date, not an error.
    const QString texto = codigo.mid(codigo.at(1) == u'6' ? 23 : 19, 8);
    const QDate data(texto.left(4).toInt(), texto.mid(4, 2).toInt(), texto.mid(6, 2).toInt());
    if (!data.isValid()) return {};
    const kavra::DateTime d = kavra::DateTime::fromDate(data);
    // A date earlier than the issue date is taken as not being a due date. Without an issue date
    // this comparison is skipped.
    if (emissao.days() > 0 && emissao.days() > d.days()) return {};
    return d;
}

} // namespace

// ---- boletos ----

QString LinhaDigitavelParaCodBarra(const QString &Linha) {
    // Rebuilds the 44 digits from 47 by dropping the check digits of the three fields, at offsets
    // 9, 20 and 31. Bank and currency come first, then the general digit (offset 32), then 14
    // digits of factor and value, then the free area of 5 + 10 + 10: 3 + 1 + 1 + 14 + 25 = 44. The
    // line must already be free of dots and blanks, or each offset shifts.
    return Linha.mid(0, 3) + Linha.mid(3, 1) + Linha.mid(32, 1) + Linha.mid(33, 14) + Linha.mid(4, 5) + Linha.mid(10, 10)
           + Linha.mid(21, 10);
}

QString VerificaCodigoBoleto(const QString &Codigo, Leiaute Tipo) {
    if (Tipo == Leiaute::CodigoBarra) {
        const QString codigo = Codigo.trimmed();
        if (codigo.size() != 44) recusa(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"));
        if (!soDigitos(codigo) || !ValidaCodigoBarras(codigo))
            recusa(QStringLiteral("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!"));
        return codigo;
    }
    QString linha = Codigo;
    // Dots and blanks go before counting, since the offsets used from here on assume 47 bare
    // digits.
    linha.remove(u'.').remove(u' ');
    linha = linha.trimmed();
    if (linha.size() != 47) recusa(QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"));
    // The three tests run in this order: digits alone, then the check digits of the line's fields,
    // and last the general digit, which can be tested only on the rebuilt barcode.
    if (!soDigitos(linha) || !ValidaLinhaDigitavel(linha) || !ValidaCodigoBarras(LinhaDigitavelParaCodBarra(linha)))
        recusa(QStringLiteral("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!"));
    return linha;
}

double TipoCodBarPadrao(double Banco) {
    auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #6018 */ ID_TIPO_CODBAR FROM KAVRA_FIN.TIPO_CODBAR\n"
                                         " WHERE CODIGO_BANCO = :CODIGO_BANCO AND CODIGO_BARRA_PADRAO = 1"),
                          {{QStringLiteral("CODIGO_BANCO"), Banco}});
    // CODIGO_BARRA_PADRAO = 1 marks the default; if several rows carry it, the first one fetched
    // is taken.
    return q->eof() ? 0 : q->fieldByName(QStringLiteral("ID_TIPO_CODBAR")).asFloat();
}

double TipoCodBarDoBanco(double IdTipoCodBar, double Banco) {
    if (Banco <= 0) return 0;
    // A type left over from another bank would cut the code at the wrong positions, so it is kept
    // only if the table confirms it for this bank.
    if (IdTipoCodBar > 0) {
        auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #6018 */ ID_TIPO_CODBAR FROM KAVRA_FIN.TIPO_CODBAR\n"
                                             " WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR AND CODIGO_BANCO = :CODIGO_BANCO"),
                              {{QStringLiteral("ID_TIPO_CODBAR"), IdTipoCodBar}, {QStringLiteral("CODIGO_BANCO"), Banco}});
        if (!q->eof()) return IdTipoCodBar;
    }
    return TipoCodBarPadrao(Banco);
}

// Codigo must be the text returned by VerificaCodigoBoleto, because positions are counted on bare
// digits. Work goes in stages: refusals, cutting, conversion of each piece, and only then the
// writes.
void SetarCodBarraBoleto(DataSet &Modalidade, const QString &Codigo, Leiaute Tipo, kavra::DateTime Referencia) {
    const double tipo = tipoCodBar(Modalidade);
    // A code taken with nowhere to cut it would store nothing: say what the
    // bank register lacks instead.
    if (tipo <= 0)
        recusa(QStringLiteral("Atenção! O banco do fornecedor não tem tipo de código de barras!\r"
                              "Informe o tipo ou cadastre um tipo padrão para o banco no cadastro de Bancos "
                              "(Tipos de Códigos de Barra)."));
    const std::vector<Config> campos = configuracao(tipo, Tipo);
    if (campos.empty()) {
        const QString descricao = BuscaValor(QStringLiteral("KAVRA_FIN.TIPO_CODBAR"), QStringLiteral("DESCRICAO"),
                                             QStringLiteral("ID_TIPO_CODBAR"), tipo)
                                      .toString()
                                      .trimmed();
        recusa(QStringLiteral("Atenção! O tipo de código de barras %1 - %2 não tem as posições dos campos para %3!\r"
                              "Cadastre-as no cadastro de Bancos (Tipos de Códigos de Barra).")
                   .arg(QString::number(tipo, 'f', 0), descricao,
                        Tipo == Leiaute::CodigoBarra ? QStringLiteral("Código de Barra") : u"Linha Digitável"_qs));
    }
    int posicaoMaxima = 0;
    // POSICAO counts from 1, so a field at position 10 with 10 digits ends at 10 + 10 - 1 = 19.
    // The furthest end is compared with the length because mid() would otherwise return a
    // shortened piece without complaint.
    for (const Config &c : campos) posicaoMaxima = std::max(posicaoMaxima, c.posicao + c.tamanho - 1);
    if (Codigo.size() < posicaoMaxima)
        recusa(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
                              "Existem campos parametrizados que vão até a posição %1 e o código de barras informado possui apenas %2 "
                              "posições.")
                   .arg(posicaoMaxima)
                   .arg(Codigo.size()));
    // Pieces of one column join in order; the value is read in cents.
    std::map<QString, QString> texto;
    // The map sorts by name, so this list keeps the order in which columns first appear in the
    // configuration.
    std::vector<QString> ordem;
    for (const Config &c : campos) {
        if (colunaProtegida(c.nomeCampo)) continue;
        const QString peca = Codigo.mid(c.posicao - 1, c.tamanho);
        // The first piece of a column creates its entry and later ones are appended: "123"
        // followed by "45" gives "12345".
        auto [it, novo] = texto.try_emplace(c.nomeCampo, peca);
        if (novo) ordem.push_back(c.nomeCampo);
        else it->second += peca;
    }
    std::vector<std::pair<Field *, QVariant>> valores;
    for (const QString &nome : ordem) {
        Field &campo = Modalidade.fieldByName(nome);   // a configured column the row lacks fails here, before writing
        QVariant v = texto[nome];
        if (nome == u"VALOR_DOCUMENTO") {
            bool ok = false;
            // The code has no decimal separator, so "0000012345" is 12345 cents and is stored as
            // 123.45.
            const double centavos = texto[nome].toDouble(&ok);
            if (!ok) throw kavra::Exception(u"'"_qs + texto[nome] + u"' não é um valor numérico válido"_qs);
            v = centavos / 100.0;
        }
        // Converting here makes a piece that the column's type rejects fail while the row is still
        // unchanged.
        valores.emplace_back(&campo, campo.convert(v));
    }
    for (auto &[campo, valor] : valores) campo->setValue(valor);
    // The due date comes from the barcode's factor, wherever the bank's fields are.
    const QString barra = Tipo == Leiaute::CodigoBarra ? Codigo : LinhaDigitavelParaCodBarra(Codigo);
    // Runs after the configured fields, so a date from the factor replaces one cut into the same
    // column. The factor is digits 6 to 9 of the barcode, hence mid(5, 4). When no date results,
    // the column keeps what it has.
    if (Field *vencimento = Modalidade.findField(QStringLiteral("DATA_VENCIMENTO_BOLETO"))) {
        const kavra::DateTime data = kavra::dueDateOfFactor(barra.mid(5, 4).toInt(), Referencia);
        if (data.days() > 0) vencimento->setValue(QVariant::fromValue(data));
    }
}

Grade MontaGradeCamposBoleto(DataSet &Modalidade, Leiaute Tipo) {
    Grade grade;
    for (const Config &c : configuracao(tipoCodBar(Modalidade), Tipo)) {
        if (colunaProtegida(c.nomeCampo)) continue;
        bool repetido = false;
        // A column built from several pieces under one description shows as a single line,
        // carrying the joined value from the row.
        for (const CampoGrade &g : grade) repetido = repetido || (g.nomeCampo == c.nomeCampo && g.descricao == c.descricao);
        if (repetido) continue;
        // A configured column missing from the row shows empty here, whereas SetarCodBarraBoleto
        // fails on it.
        const Field *campo = Modalidade.findField(c.nomeCampo);
        grade.push_back({c.descricao, campo ? valorGrade(*campo) : QString(), c.nomeCampo});
    }
    return grade;
}

void SetaValorCampoBoleto(DataSet &Modalidade, const Grade &Campos, int Linha) {
    // Outside insert or edit the call does nothing and raises no error, so the grid may be left
    // while merely browsing.
    if (Modalidade.state() != DataSetState::Insert && Modalidade.state() != DataSetState::Edit) return;
    for (int i = 0; i < int(Campos.size()); ++i) {
        if (Linha >= 0 && i != Linha) continue;
        const CampoGrade &c = Campos[size_t(i)];
        // Repeats the exclusion made when the grid is built, so a line naming a protected column
        // cannot overwrite a key or the paid amount.
        if (c.nomeCampo.isEmpty() || colunaProtegida(c.nomeCampo)) continue;
        const QString valor = c.valor.trimmed();
        Modalidade.fieldByName(c.nomeCampo).setValue(valor.isEmpty() ? QVariant() : QVariant(valor));
    }
}

// ---- bills and taxes ----

TCodBarFEBRABAN DecompoeCodBarraArrecadacao(const QString &CodigoBarra, kavra::DateTime DataEmissao) {
    const QString codigo = CodigoBarra.trimmed();
    if (codigo.size() != 44) recusa(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"));
    // The check comes before any cutting, so the digits read below belong to a barcode whose check
    // digit matched.
    if (ConfereCodigoArrecadacao(codigo).falha != FalhaArrecadacao::Nenhuma)
        recusa(QStringLiteral("Atenção! Dígito Verificador não confere!"));
    const int modulo = moduloDoValor(codigo.at(2));
    TCodBarFEBRABAN r;
    r.codigoBarra = codigo;
    for (int i = 0; i < 4; ++i) {
        // Four slices of 11 cover the 44 digits, and each gains its own check digit, giving the
        // 12-digit blocks printed on the bill.
        const QString bloco = codigo.mid(i * 11, 11);
        r.blocos[size_t(i)] = bloco + QString::number(DigitoModulo(bloco, modulo));
    }
    // Digits 5 to 15 are the amount in cents: "00000012345" gives 123.45.
    r.Valor = codigo.mid(4, 11).toDouble() / 100.0;
    r.DataVencimento = vencimentoArrecadacao(codigo, DataEmissao);
    return r;
}

// Check digits are not tested here; a code of the wrong length simply answers false.
bool CodBarraArrecadacaoTemVencimento(const QString &CodigoBarra, kavra::DateTime DataEmissao) {
    return vencimentoArrecadacao(CodigoBarra.trimmed(), DataEmissao).days() > 0;
}

// Unlike a boleto, a bill does set VALOR, the paid amount. The block columns are optional in the
// row, but the barcode, line and value columns must exist. The line stored is the four blocks
// joined, 48 digits with their check digits.
void GravaContaTributo(DataSet &Modalidade, const TCodBarFEBRABAN &Conta, bool ComValorDocumento) {
    Modalidade.fieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).setValue(Conta.codigoBarra);
    for (int i = 0; i < 4; ++i)
        if (Field *b = Modalidade.findField(u"LINHA_DIGITAVEL_BLOCO"_qs + QString::number(i + 1))) b->setValue(Conta.blocos[size_t(i)]);
    Modalidade.fieldByName(QStringLiteral("LINHA_DIGITAVEL_BOLETO"))
        .setValue(Conta.blocos[0] + Conta.blocos[1] + Conta.blocos[2] + Conta.blocos[3]);
    Modalidade.fieldByName(QStringLiteral("VALOR")).setValue(Conta.Valor);
    if (ComValorDocumento) Modalidade.fieldByName(QStringLiteral("VALOR_DOCUMENTO")).setValue(Conta.Valor);
    // Without a date in the barcode, a due date already in the row is left alone.
    if (Conta.DataVencimento.days() > 0)
        Modalidade.fieldByName(QStringLiteral("DATA_VENCIMENTO_BOLETO")).setValue(QVariant::fromValue(Conta.DataVencimento));
}

// Indice must be 0 to 3, as it indexes the array directly. Refusals throw BlocoRecusado with a
// reason instead of the plain Abort, so a caller can tell which block to return to.
QString VerificaBloco(const std::array<QString, 4> &Blocos, int Indice) {
    const QString bloco = Blocos[size_t(Indice)].trimmed();
    if (bloco.isEmpty()) return {};
    auto &dialogs = kavra::ui::Application::instance().dialogs();
    if (bloco.size() != 12 || !soDigitos(bloco)) {
        dialogs.warning(QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."));
        throw BlocoRecusado(BlocoRecusado::Tamanho);
    }
    const QString primeiro = Blocos[0].trimmed();
    // The third digit of block 1 names the modulus for all four blocks, so no other block can be
    // checked before it is complete.
    if (primeiro.size() < 12) {
        dialogs.warning(QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."));
        throw BlocoRecusado(BlocoRecusado::Bloco1Incompleto);
    }
    // The first 11 digits are barcode content and the twelfth is their check digit.
    if (DigitoModulo(bloco.left(11), moduloDoValor(primeiro.at(2))) != bloco.mid(11, 1).toInt()) {
        dialogs.error(QStringLiteral("Atenção! Dígito Verificardo não confere!"));
        throw BlocoRecusado(BlocoRecusado::Digito);
    }
    QString barra;
    // Drops each block's check digit, so 4 x 11 digits make up the 44 again. The other blocks are
    // tested here for length alone, and the barcode's general digit is left to
    // DecompoeCodBarraArrecadacao.
    for (const QString &b : Blocos) {
        if (b.trimmed().size() != 12) return {};
        barra += b.trimmed().left(11);
    }
    return barra;
}

} // namespace CodigoBarras
