/*
 * Runs the import of a bank's return file in two passes: the first checks the lines against the
 * layout, the second looks items up and produces rows. Executa drives both and hands the finished
 * rows to the screen's query; derived jobs supply the checks, the header handling and the
 * treatment of each record. LinhaArquivo cuts fixed positions out of a line and raises an error
 * naming line and field when a value cannot be read. The counters raised by Adiciona and
 * SemPagamento feed the closing summary. The SQL lists must be filled before Executa, which joins
 * them at its start.
 */
#include "returns/RetornoFrame.h"

#include "host_api/TF_Processar_Retorno.h"
#include "platform/core/Clock.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/Dialogs.h"
#include "returns/LinhasRetorno.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Accepts only '0' to '9', as ValorDigitos subtracts '0' from each character; digits of other
// scripts would give nonsense there. Empty text is refused too.
bool somenteDigitos(QStringView Texto) {
    for (QChar c : Texto)
        if (c < u'0' || c > u'9') return false;
    return !Texto.isEmpty();
}

// A two-digit year in the hundred years that begin fifty years back.
int anoNaJanela(int Ano2) {
    // With 2025 as the current year the window is 1975 to 2074: 80 gives 1980, while 25 first
    // gives 1925, lies before 1975 and becomes 2025.
    const int inicio = kavra::Clock::now().date().year() - 50;
    int ano = inicio - inicio % 100 + Ano2;
    if (ano < inicio) ano += 100;
    return ano;
}

// Where day, month and year stand in each date form, 0-based.
struct PosicoesData {
    int tamanho, dia, mes, ano, digitosAno;
};
PosicoesData posicoes(FormatoData Formato) {
    switch (Formato) {
    case FormatoData::DDMMAAAA: return {8, 0, 2, 4, 4};
    case FormatoData::AAAAMMDD: return {8, 6, 4, 0, 4};
    case FormatoData::DDMMAA20:
    // Both six-digit forms share their positions; they differ only in the century, which Data
    // chooses.
    case FormatoData::DDMMAA: return {6, 0, 2, 4, 2};
    case FormatoData::AAMMDD: return {6, 4, 2, 0, 2};
    }
    return {8, 0, 2, 4, 4};
}

} // namespace

// Expects digits only and checks nothing; empty text gives 0. A double holds whole numbers exactly
// up to 2^53, about 16 digits.
double ValorDigitos(QStringView Digitos) {
    double valor = 0;
    for (QChar c : Digitos) valor = valor * 10 + (c.unicode() - u'0');
    return valor;
}

QString TextoNumero(double Valor) {
    // The bound keeps the cast within the range of qint64. Other values take up to 15 significant
    // digits and a decimal comma: 12.5 gives "12,5".
    if (std::trunc(Valor) == Valor && std::fabs(Valor) < 1e18) return QString::number(qint64(Valor));
    return QString::number(Valor, 'g', 15).replace(u'.', u',');
}

QStringList SqlLocalizaModalidade() {
    // Only the modality column is selected by name, so LocalizaItem reports 0 as the title for
    // items found with this statement.
    return {QStringLiteral("Select /*PRG# 7327*/ rownum, id_titulo_pagar_modalidade from kavra_fin.item_pagamento_eletronico "),
            QStringLiteral(" where sequencial_item_pagamento = :sequencial "),
            QStringLiteral("   and (retorno <> 'O' or retorno is null) ")};
}

QString TextoNumero(const std::optional<double> &Valor) { return Valor ? TextoNumero(*Valor) : QString(); }

std::optional<ChaveItem> ChaveTexto(const QString &Chave) {
    // Nothing is trimmed here: a key with a blank in it is refused, not shortened.
    if (!somenteDigitos(Chave)) return std::nullopt;
    return ChaveItem{ValorDigitos(Chave), Chave};
}

std::optional<double> ChaveTransferencia(const QString &Chave) {
    // "T123" gives 123; "T" alone and "T12A" give none, because the rest must pass ChaveTexto.
    if (!Chave.startsWith(u'T')) return std::nullopt;
    const auto numero = ChaveTexto(Chave.mid(1));
    return numero ? std::optional(numero->numero) : std::nullopt;
}

// ---------------------------------------------------------------- LinhaArquivo

QStringView LinhaArquivo::Bruto(Campo C) const {
    // Campo counts from 1 and includes both ends: {3, 5} takes three characters from index 2. The
    // result is a view into this line's text and must not outlive it.
    if (!C.existe() || C.primeiro > m_texto.size()) return {};
    return QStringView(m_texto).mid(C.primeiro - 1, C.ultimo - C.primeiro + 1);
}

void LinhaArquivo::Falha(Campo C, const char *Coluna, const QString &Motivo) const {
    throw kavra::Exception(QStringLiteral("Linha %1 do arquivo de retorno, campo %2 (posições %3 a %4): %5")
                               .arg(m_numero)
                               .arg(QLatin1String(Coluna))
                               .arg(C.primeiro)
                               .arg(C.ultimo)
                               .arg(Motivo));
}

std::optional<double> LinhaArquivo::Numero(Campo C, const char *Coluna) const {
    const QStringView t = Bruto(C).trimmed();
    // Blank means no number, whereas a field of zeros gives 0.
    if (t.isEmpty()) return std::nullopt;
    if (!somenteDigitos(t)) Falha(C, Coluna, u'"' + t.toString() + QStringLiteral("\" não é um número"));
    return ValorDigitos(t);
}

double LinhaArquivo::Valor(Campo C, const char *Coluna) const {
    const QStringView t = Bruto(C).trimmed();
    // Unlike Numero, a blank amount is an error and not an absent value. The last two digits are
    // hundredths: "0000012345" gives 123.45.
    if (!somenteDigitos(t))
        Falha(C, Coluna, t.isEmpty() ? QStringLiteral("valor em branco") : u'"' + t.toString() + QStringLiteral("\" não é um valor"));
    return ValorDigitos(t) / 100.0;
}

double LinhaArquivo::Valor(Campo Unidades, Campo Centavos, const char *Coluna) const {
    const QStringView unidades = Bruto(Unidades).trimmed(), centavos = Bruto(Centavos).trimmed();
    // Spans both parts, so the message quotes the amount as it stands in the file.
    const Campo todo{Unidades.primeiro, Centavos.ultimo};
    if (!somenteDigitos(unidades) || !somenteDigitos(centavos))
        Falha(todo, Coluna, unidades.isEmpty() || centavos.isEmpty()
                                ? QStringLiteral("valor em branco")
                                : u'"' + Bruto(todo).toString() + QStringLiteral("\" não é um valor"));
    double fracao = ValorDigitos(centavos);
    // Divides once per digit, so the width of the fraction sets its scale: "34" gives 0.34 and "5"
    // gives 0.5.
    for (qsizetype i = 0; i < centavos.size(); ++i) fracao /= 10;
    return ValorDigitos(unidades) + fracao;
}

int LinhaArquivo::Digito(int P, const char *Coluna) const {
    const QChar c = Posicao(P);
    if (c < u'0' || c > u'9')
        Falha({P, P}, Coluna, c.isNull() || c == u' ' ? QStringLiteral("em branco")
                                                      : u'"' + QString(c) + QStringLiteral("\" não é um dígito"));
    return c.unicode() - u'0';
}

std::optional<kavra::DateTime> LinhaArquivo::Data(QStringView Texto, FormatoData Formato) {
    // In full: a date with blanks inside is no date.
    const PosicoesData p = posicoes(Formato);
    // A field filled with zeros counts as no date. The digit test must come before the conversions
    // below, which do not check.
    if (Texto.size() != p.tamanho || !somenteDigitos(Texto) || Texto.count(u'0') == p.tamanho) return std::nullopt;
    auto numero = [Texto](int Inicio, int Digitos) { return int(ValorDigitos(Texto.mid(Inicio, Digitos))); };
    int ano = numero(p.ano, p.digitosAno);
    // DDMMAA20 always adds 2000, so year 99 is 2099; the other two-digit forms go through the
    // sliding window.
    if (Formato == FormatoData::DDMMAA20) ano += 2000;
    else if (p.digitosAno == 2) ano = anoNaJanela(ano);
    const QDate data(ano, numero(p.mes, 2), numero(p.dia, 2));
    // QDate rejects days that do not exist, such as 31 February.
    if (!data.isValid() || data.year() < 1) return std::nullopt;
    return kavra::DateTime::fromDate(data);
}

kavra::DateTime LinhaArquivo::DataObrigatoria(Campo C, const char *Coluna, FormatoData Formato) const {
    const QStringView t = Bruto(C).trimmed();
    const auto data = Data(t, Formato);
    if (!data)
        Falha(C, Coluna, t.isEmpty() ? QStringLiteral("data em branco em um registro aceito pelo banco")
                                     : u'"' + t.toString() + QStringLiteral("\" não é uma data"));
    return *data;
}

// ---------------------------------------------------------------- LinhaRetorno

namespace {

// TextoNumero appended in place: whole numbers, the common case, without a
// temporary string.
void acrescentaNumero(QString &Texto, const std::optional<double> &Valor) {
    if (!Valor) return;
    // The same test as in TextoNumero; both must agree, or a number would be written differently
    // in CAMPO_TOTAL than elsewhere.
    if (std::trunc(*Valor) != *Valor || std::fabs(*Valor) >= 1e18) {
        Texto.append(TextoNumero(*Valor));
        return;
    }
    qint64 n = qint64(*Valor);
    char16_t digitos[20];
    int i = 20;
    const bool negativo = n < 0;
    // Negating cannot overflow, since the test above keeps the value below 1e18 in size.
    quint64 resto = negativo ? quint64(-n) : quint64(n);
    // Fills the buffer from its end: 356 stores 6, 5, 3 and ends with i at 17. The loop runs at
    // least once, so 0 gives "0".
    do {
        digitos[--i] = char16_t(u'0' + resto % 10);
        resto /= 10;
    } while (resto);
    if (negativo) Texto.append(u'-');
    Texto.append(reinterpret_cast<const QChar *>(digitos + i), 20 - i);
}

} // namespace

void LinhaRetorno::CampoTotalConta() {
    // Bank 356, branch "0123" digit "4", account 98765 digit "1" give "356/0123-4/98765-1".
    // Missing parts leave their separators standing. Text is appended, so CampoTotal must be empty
    // beforehand.
    CampoTotal.reserve(40 + Agencia.size() + DigitoAgencia.size() + DigitoContaCorrente.size());
    acrescentaNumero(CampoTotal, Banco);
    CampoTotal.append(u'/').append(Agencia).append(u'-').append(DigitoAgencia).append(u'/');
    acrescentaNumero(CampoTotal, ContaCorrente);
    CampoTotal.append(u'-').append(DigitoContaCorrente);
}

void LinhaRetorno::CampoTotalNome() {
    CampoTotal.reserve(21 + Fornecedor.size());
    acrescentaNumero(CampoTotal, Banco);
    CampoTotal.append(u'/').append(Fornecedor);
}

// ---------------------------------------------------------------- RetornoJob

RetornoJob::RetornoJob(TF_Processar_Retorno **Tela) : m_tela(Tela) {
    assert(Tela && *Tela);
}

RetornoJob::~RetornoJob() = default;

void RetornoJob::Executa() {
    kavra::db::Database *base = kavra::db::Database::find(QStringLiteral("Data_Base"));
    if (!base) throw kavra::Exception(QStringLiteral("Banco de dados 'Data_Base' não encontrado"));
    m_conexao = &base->connection();
    m_sqlLocaliza = SqlLocaliza.join(u'\n');
    m_sqlTransferencia = SqlTransferencia.join(u'\n');
    // -2 means the columns are not looked up yet, -1 that the statement lacks them; reset for each
    // run, as the statement may differ.
    m_colunaTitulo = m_colunaModalidade = -2;
    const QString caminho = Tela().Edit2->text();
    try {
        Inicia();
        kavra::retorno::ArquivoRetorno arquivo(caminho);
        // The whole file is checked before any record is looked up, so a layout error in the last
        // line is found before rows are produced.
        const qint64 linhas = VerificaArquivo(arquivo);
        Tela().update();
        LeRegistros(arquivo, linhas);
    } catch (...) {
        // Nothing of a failed run may look processable, nor the previous file's rows.
        LimpaTela();
        Tela().b_processa->setEnabled(false);
        throw;
    }
    TerminaTela();
}

void RetornoJob::VerificaTipo(QByteArrayView Linha, qint64 Numero, int Posicao, const char *Tipos, const char *Leiaute) {
    const char tipo = Linha.at(Posicao - 1);
    // strchr also finds the terminating zero of Tipos, so a zero byte has to be refused
    // separately.
    if (tipo == 0 || !std::strchr(Tipos, tipo))
        throw kavra::Exception(QStringLiteral("Linha %1 do arquivo de retorno: tipo de registro \"%2\" (posição %3) "
                                              "não existe no leiaute %4.")
                                   .arg(Numero)
                                   .arg(kavra::cp1252::decode(Linha.sliced(Posicao - 1, 1)))
                                   .arg(Posicao)
                                   .arg(QLatin1String(Leiaute)));
}

void RetornoJob::MantemTipoDaTela() {
    // For jobs whose file does not tell its type: TerminaTela later writes this same value back
    // and, without a Legenda, leaves the caption alone.
    TipoArquivoRetorno = Tela().TipoArquivoRetorno;
    Legenda.reset();
}

qint64 RetornoJob::VerificaArquivo(kavra::retorno::ArquivoRetorno &Arquivo) {
    LeitorLinhas leitor(Arquivo, LarguraLinha());
    QByteArrayView linha;
    bool primeira = true;
    while (leitor.Proxima(linha)) {
        const QByteArrayView bytes = kavra::retorno::Registro(linha, LarguraLinha());
        if (bytes.isEmpty()) continue;
        if (bytes.size() > LarguraLinha())
            kavra::retorno::FalhaLinha(leitor.Numero(), QStringLiteral("mais de %1 posições; o arquivo não está no leiaute do banco.")
                                                            .arg(LarguraLinha()));
        if (bytes.size() != LarguraLinha())
            throw kavra::Exception(QStringLiteral("Linha %1 do arquivo de retorno: %2 posições em vez de %3; "
                                                  "o arquivo não está no leiaute do banco.")
                                       .arg(leitor.Numero())
                                       .arg(bytes.size())
                                       .arg(LarguraLinha()));
        // Only the first record that is not empty gets the header check, and it gets it before the
        // general checks, so a wrong kind of file is reported as such.
        if (std::exchange(primeira, false)) VerificaCabecalho(LinhaArquivo(kavra::cp1252::decode(bytes), leitor.Numero()));
        VerificaLinha(bytes, leitor.Numero());
        VerificaQuadro(bytes, leitor.Numero());
    }
    VerificaFim(leitor.Numero());
    // The last line number is at least the number of records, which makes it enough room for the
    // row positions in LeRegistros.
    return leitor.Numero();
}

void RetornoJob::LeRegistros(kavra::retorno::ArquivoRetorno &Arquivo, qint64 Linhas) {
    LeitorLinhas leitor(Arquivo, LarguraLinha());
    kavra::ui::Progress progresso(QStringLiteral("Lendo o arquivo de retorno (linhas)"), 0);
    // Every record looks its item up: one snapshot for the whole file.
    const kavra::db::Connection::ReadSnapshot leitura(*m_conexao);
    // Must precede the creation of m_linhas, because LimpaTela drops the row store and sets the
    // counters to zero.
    LimpaTela();
    m_linhas = std::make_shared<LinhasRetorno>(*Tela().Q_Retorno, Linhas);
    QByteArrayView bytes;
    bool primeira = true;
    while (leitor.Proxima(bytes)) {
        progresso.step(int(leitor.Numero()));
        bytes = kavra::retorno::Registro(bytes, LarguraLinha());
        if (bytes.isEmpty()) continue;
        const LinhaArquivo linha(kavra::cp1252::decode(bytes), leitor.Numero());
        // When Cabecalho returns false, the first record is not consumed as a header and goes on
        // to Registro like the others.
        if (std::exchange(primeira, false) && Cabecalho(linha)) continue;
        Registro(linha);
    }
    // Called while Executa's try block is still active, so a failed write clears the screen
    // instead of showing incomplete rows.
    m_linhas->Conclui();
}

std::optional<ItemPagamento> RetornoJob::LocalizaItem(double Sequencial) {
    kavra::db::Cursor c = m_conexao->query(m_sqlLocaliza, {{QStringLiteral("SEQUENCIAL"), Sequencial}});
    if (!c.next()) return std::nullopt;
    // Column positions are resolved at the first item found and reused for the rest of the run.
    // Only the first row of a result is used.
    if (m_colunaTitulo == -2) {
        m_colunaTitulo = m_colunaModalidade = -1;
        for (int i = 0; i < c.columnCount(); ++i) {
            const QString nome = c.columnName(i).toUpper();
            if (nome == u"SEQUENCIAL_TITULO_PAGAR") m_colunaTitulo = i;
            else if (nome == u"ID_TITULO_PAGAR_MODALIDADE") m_colunaModalidade = i;
        }
    }
    return ItemPagamento{m_colunaTitulo < 0 ? 0 : c.toDouble(m_colunaTitulo),
                         m_colunaModalidade < 0 ? 0 : c.toDouble(m_colunaModalidade)};
}

bool RetornoJob::LocalizaTransferencia(double Id) {
    // Only asks whether a row exists; its columns are not read.
    return m_conexao->query(m_sqlTransferencia, {{QStringLiteral("SEQUENCIAL"), Id}}).next();
}

void RetornoJob::Recusa(const QString &Mensagem) {
    LimpaTela();
    Tela().TipoArquivoRetorno = TipoArquivoRetorno;
    Tela().b_processa->setEnabled(false);
    kavra::ui::Application::instance().dialogs().warning(Mensagem);
    // The user has already seen the reason, so Abort only ends the run; Executa catches it, clears
    // the screen again and passes it on.
    throw kavra::Abort();
}

void RetornoJob::LimpaTela() {
    kavra::db::Query &q = *Tela().Q_Retorno;
    q.close();
    // Reopening replaces the rows shown by an earlier run with the statement's own result.
    q.open();
    if (!q.isEmpty()) q.remove();   // the statement's placeholder row
    Tela().SemPagamento.clear();
    Tela().Resumo.clear();
    Tela().MostraResumo();
    m_linhas.reset();
    m_semPagamento = m_comPagamento = 0;
    m_ok = m_rejeitado = m_semSituacao = {};
}

void RetornoJob::Adiciona(LinhaRetorno &&Linha) {
    m_linhas->Acrescenta(Linha);
    ++m_comPagamento;
    // Whatever is neither OK nor REJEITADO, empty text included, is counted as without situation,
    // so the three groups add up to m_comPagamento.
    Situacao &s = Linha.Situacao == u"OK" ? m_ok : Linha.Situacao == u"REJEITADO" ? m_rejeitado : m_semSituacao;
    ++s.registros;
    s.valor += Linha.ValorPagamento;
}

void RetornoJob::SemPagamento(const LinhaArquivo &Linha, const QString &Chave) {
    // The first ones are listed by key; past that only counted, so memory stays flat.
    if (++m_semPagamento <= TF_Processar_Retorno::kMaximoSemPagamento)
        Tela().SemPagamento.append(QStringLiteral("Linha %1: chave \"%2\" sem pagamento a confirmar").arg(Linha.Numero()).arg(Chave));
}

void RetornoJob::Resume() {
    // SemPagamento stopped listing at the maximum; with seven records beyond it this line says
    // "mais 7".
    if (m_semPagamento > TF_Processar_Retorno::kMaximoSemPagamento)
        Tela().SemPagamento.append(QStringLiteral("... e mais %1 registros sem pagamento")
                                       .arg(m_semPagamento - TF_Processar_Retorno::kMaximoSemPagamento));
    auto situacao = [](const char *Nome, const Situacao &S) {
        return QStringLiteral("%1: %2 (%3)").arg(QString::fromUtf8(Nome)).arg(S.registros).arg(kavra::ptbr::formatMoney(S.valor));
    };
    Tela().Resumo = QStringLiteral("Registros lidos: %1; com pagamento: %2; sem pagamento: %3; %4; %5; %6")
                        .arg(m_comPagamento + m_semPagamento)
                        .arg(m_comPagamento)
                        .arg(m_semPagamento)
                        .arg(situacao("OK", m_ok), situacao("REJEITADO", m_rejeitado), situacao("sem situação", m_semSituacao));
}

void RetornoJob::TerminaTela() {
    kavra::db::Query &q = *Tela().Q_Retorno;
    // Taken before the move below, which leaves m_linhas empty.
    const int linhas = m_linhas->Quantidade();
    q.lendRows(std::move(m_linhas), linhas);
    q.first();
    Resume();
    Tela().MostraResumo();
    Tela().TipoArquivoRetorno = TipoArquivoRetorno;
    if (Legenda) Tela().Label8->setText(*Legenda);
    // Enabled last, when rows, summary and file type are all in place for processing.
    Tela().b_processa->setEnabled(HabilitaProcessa);
}

// ---------------------------------------------------------------- RetornoDetalhes

RetornoDetalhes::RetornoDetalhes(TF_Processar_Retorno **Tela, int Largura, const char *Leiaute)
    : RetornoJob(Tela), m_largura(Largura), m_leiaute(Leiaute), m_quadro(Largura, "1") {
    // Set in the constructor because Executa joins the statement before it calls Inicia; a derived
    // job can still replace it in its own constructor.
    SqlLocaliza = SqlLocalizaModalidade();
}

void RetornoDetalhes::Inicia() {
    MantemTipoDaTela();
    // Starts again at zero for each run, so running the same job twice numbers the details alike.
    m_detalhes = 0;
}

void RetornoDetalhes::Registro(const LinhaArquivo &Linha) {
    // Records with another type in position 1 produce no row and do not advance the count; the
    // first detail is number 1.
    if (Linha.Posicao(1) == u'1') Detalhe(Linha, ++m_detalhes);
}

void RecusaCobranca400(const LinhaArquivo &Header) {
    // All 19 positions must match exactly; any other header passes without comment. Falha raises,
    // which ends the run.
    if (Header.Texto({1, 19}) == u"02RETORNO01COBRANCA")
        Header.Falha({1, 19}, "TIPO_ARQUIVO", QStringLiteral("é um arquivo de retorno de cobrança, não de pagamentos"));
}
