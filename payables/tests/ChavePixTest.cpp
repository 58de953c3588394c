/*
 * Checks a payment key twice over: character by character as it is typed, and as a whole when the
 * field is left. Typing filters characters and adds the country code to telephones. Trimming,
 * change of case, length and check digits belong to the exit check, which returns the text to
 * store or shows one message and aborts.
 */
#include "PayablesFixture.h"

#include "payables/ChavePix.h"

using namespace ChavePix;

namespace {

// Typing as the key memo receives it: refused characters never arrive, and a
// telephone takes its country code with the first digit.
QString digita(int tipo, const QString &teclas) {
    QString texto;
    for (QChar c : teclas) {
        if (AceitaTecla(tipo, c)) texto += c;
        // Formatting runs after a refused character too, so it must leave an already prefixed text
        // as it is: "1a1 9" goes +551, +551, +5511, +5511, +55119.
        texto = FormataTelefone(tipo, texto);
    }
    return texto;
}

class ChavePixTest : public FormsTest {};

} // namespace

TEST(ChavePix, TeclasPorTipo) {
    const struct {
        int tipo;
        const char16_t *teclas;
        const char16_t *texto;
    } casos[] = {
        {Telefone, u"119", u"+55119"},
        {Telefone, u"1a1 9", u"+55119"},
        {CpfCnpj, u"529.982.247-25", u"52998224725"},
        {Email, u"Ana.Souza@Exemplo.com", u"Ana.Souza@Exemplo.com"},
        {Aleatoria, u"7d9f0335-8dcc-4054-9bf9-0dbd61d36906", u"7d9f0335-8dcc-4054-9bf9-0dbd61d36906"},
        {-1, u"x1", u"x1"},
    };
    for (const auto &c : casos) EXPECT_EQ(digita(c.tipo, QString::fromUtf16(c.teclas)), QString::fromUtf16(c.texto));
    // The 14 is the plus sign, 55, two digits of area and nine of number, as in +5511987654321.
    EXPECT_EQ(TamanhoMaximo(Telefone), 14);
    EXPECT_EQ(TamanhoMaximo(Email), 77);
    EXPECT_EQ(TamanhoMaximo(Aleatoria), 40);
    EXPECT_EQ(TamanhoMaximo(DadosBancarios), 40);
    EXPECT_EQ(ValorTipo(CpfCnpj), u"03");
    EXPECT_EQ(IndiceTipo(QStringLiteral("05")), DadosBancarios);
    // -1 is the index for no type chosen, the same value the case tables pass as tipo.
    EXPECT_EQ(IndiceTipo(QString()), -1);
}

TEST_F(ChavePixTest, ChaveAoSair) {
    const struct {
        int tipo;
        QString texto;
        QString guardada;   // empty: refused
        QString mensagem;
    } casos[] = {
        {Email, u" Ana.Souza@Exemplo.com "_qs, u"ana.souza@exemplo.com"_qs, {}},
        {Email, u"ana.exemplo.com"_qs, {}, u"O padrão do Tipo Chave E-mail está incorreto\rFavor verificar."_qs},
        {Email, u"ana@"_qs, {}, u"O padrão do Tipo Chave E-mail está incorreto\rFavor verificar."_qs},
        {CpfCnpj, u"52998224725"_qs, u"52998224725"_qs, {}},
        {CpfCnpj, u"11222333000181"_qs, u"11222333000181"_qs, {}},
        {CpfCnpj, u"529982247251"_qs, {}, u"Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\rFavor verificar."_qs},
        {CpfCnpj, u"52998224724"_qs, {}, u"Tipo Chave CPF/CNPJ com dígito verificador inválido!\rFavor verificar."_qs},
        {CpfCnpj, u""_qs, u""_qs, {}},
        {Aleatoria, u"7d9f0335-8dcc-4054-9bf9-0dbd61d36906"_qs, u"7d9f0335-8dcc-4054-9bf9-0dbd61d36906"_qs, {}},
        {Aleatoria, u"7D9F0335-8dcc-4054-9BF9-0dbd61d36906"_qs, u"7D9F0335-8dcc-4054-9BF9-0dbd61d36906"_qs, {}},
        {DadosBancarios, u" ag 0765 cc 12034-5 "_qs, u"AG 0765 CC 12034-5"_qs, {}},
        {-1, u"chave"_qs, u"CHAVE"_qs, {}},
        {Telefone, u"+5511987654321"_qs, u"+5511987654321"_qs, {}},
    };
    for (const auto &c : casos) {
        // The message decides which branch a case takes, not an empty guardada: an empty CPF/CNPJ
        // is accepted and comes back empty.
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(VerificaChave(c.tipo, c.texto), c.guardada) << c.texto.toStdString();
            EXPECT_TRUE(shown().isEmpty());
        } else {
            EXPECT_THROW(VerificaChave(c.tipo, c.texto), kavra::Abort) << c.texto.toStdString();
            // One message per case, which also relies on shown() dropping what it has already
            // handed over.
            EXPECT_EQ(shown(), QStringList{c.mensagem});
        }
    }
}
