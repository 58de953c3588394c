#include "host/SaidaComando.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace kavra::host {

SaidaLimitada::SaidaLimitada(const QString &pasta, int primeiras, int ultimas)
    : m_pasta(pasta), m_maxPrimeiras(primeiras), m_maxUltimas(ultimas) {
    open(QIODevice::WriteOnly);
}

qint64 SaidaLimitada::writeData(const char *data, qint64 len) {
    const char *fim = data + len;
    for (const char *p = data; p < fim;) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(fim - p)));
        const char *ate = nl ? nl : fim;
        const QByteArray pedaco = QByteArray::fromRawData(p, qsizetype(ate - p));
        if (m_arquivo.isOpen()) grava(pedaco);
        const qsizetype cabe = kLarguraMaxima - m_parcial.size();
        if (pedaco.size() > cabe) m_parcialCortada = true;
        m_parcial.append(pedaco.left(qMax<qsizetype>(cabe, 0)));
        if (!nl) break;
        if (m_arquivo.isOpen()) grava("\n");
        linhaCompleta();
        p = nl + 1;
    }
    return len;
}

void SaidaLimitada::fecha() {
    if (!m_parcial.isEmpty() || m_parcialCortada) {
        if (m_arquivo.isOpen()) grava("\n");
        linhaCompleta();
    }
    if (m_arquivo.isOpen()) m_arquivo.flush();
}

void SaidaLimitada::linhaCompleta() {
    if (m_parcial.endsWith('\r')) m_parcial.chop(1);
    QString linha = QString::fromUtf8(m_parcial);
    if (m_parcialCortada) linha += u" …"_qs;
    m_parcial.clear();
    m_parcialCortada = false;
    ++m_linhas;
    if (m_primeiras.size() < m_maxPrimeiras) {
        m_primeiras << linha;
        return;
    }
    m_ultimas.push_back(linha);
    if (qsizetype(m_ultimas.size()) <= m_maxUltimas) return;
    // A line is dropped for the first time: from here on the whole output
    // goes to the log file, starting with every line seen so far (the
    // dropped one is still at the front of the tail).
    if (!m_arquivo.isOpen() && m_erroArquivo.isEmpty()) abreArquivo();
    m_ultimas.pop_front();
}

void SaidaLimitada::abreArquivo() {
    QTemporaryFile arquivo(QDir(m_pasta).filePath(
        u"kavra-saida-"_qs + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_qs) + u"-XXXXXX.log"_qs));
    arquivo.setAutoRemove(false);
    if (!arquivo.open()) {
        m_erroArquivo = arquivo.errorString();
        return;
    }
    const QString nome = arquivo.fileName();
    arquivo.close();
    m_arquivo.setFileName(nome);
    if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_erroArquivo = m_arquivo.errorString();
        return;
    }
    for (const QString &l : std::as_const(m_primeiras)) grava(l.toUtf8() + '\n');
    for (const QString &l : m_ultimas) grava(l.toUtf8() + '\n');
    // The line being written when the limit was reached is already whole in
    // m_ultimas; what follows it streams straight in.
}

void SaidaLimitada::grava(const QByteArray &bytes) {
    if (m_arquivo.write(bytes) != bytes.size() && m_erroArquivo.isEmpty()) {
        m_erroArquivo = m_arquivo.errorString();
        m_arquivo.close();
    }
}

QString SaidaLimitada::texto() const {
    QStringList linhas = m_primeiras;
    if (omitidas() > 0) linhas << u"… %1 linhas omitidas …"_qs.arg(omitidas());
    for (const QString &l : m_ultimas) linhas << l;
    while (!linhas.isEmpty() && linhas.constLast().trimmed().isEmpty()) linhas.removeLast();
    return linhas.join(u'\n');
}

namespace {

QString notaArquivo(const SaidaLimitada &saida) {
    if (saida.omitidas() == 0) return {};
    if (!saida.arquivo().isEmpty())
        return u"A saída completa (%1 linhas) está no arquivo %2"_qs.arg(saida.linhas()).arg(saida.arquivo());
    return u"A saída completa (%1 linhas) não pôde ser gravada em arquivo: %2"_qs.arg(saida.linhas())
        .arg(saida.erroArquivo());
}

} // namespace

QString JanelaSaida::text() const {
    const QString nota = notaArquivo(m_saida);
    return nota.isEmpty() ? m_saida.texto() : nota + u"\n\n"_qs + m_saida.texto();
}

void JanelaSaida::showPreview(QWidget *parent) {
    QDialog janela(parent);
    janela.setWindowTitle(m_titulo);
    auto *layout = new QVBoxLayout(&janela);

    auto *topo = new QHBoxLayout;
    auto *icone = new QLabel(&janela);
    const auto padrao = m_falhou ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
    icone->setPixmap(janela.style()->standardIcon(padrao).pixmap(32, 32));
    topo->addWidget(icone, 0, Qt::AlignTop);
    auto *nota = new QLabel(notaArquivo(m_saida), &janela);
    nota->setWordWrap(true);
    nota->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nota->setVisible(!nota->text().isEmpty());
    topo->addWidget(nota, 1);
    layout->addLayout(topo);

    auto *texto = new QPlainTextEdit(&janela);
    texto->setReadOnly(true);
    texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    texto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    texto->setPlainText(m_saida.texto());
    layout->addWidget(texto, 1);

    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok, &janela);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &janela, &QDialog::accept);
    layout->addWidget(botoes);

    // As large as the text asks, never past the screen's free area.
    const QRect tela = (parent ? parent->screen() : QApplication::primaryScreen())->availableGeometry();
    const QFontMetrics fm(texto->font());
    const QStringList linhas = m_saida.texto().split(u'\n');
    int largura = 0;
    for (const QString &l : linhas) largura = qMax(largura, fm.horizontalAdvance(l));
    const int w = qBound(420, largura + 80, tela.width() * 9 / 10);
    const int h = qBound(200, int(linhas.size()) * fm.lineSpacing() + 160, tela.height() * 8 / 10);
    janela.resize(w, h);
    janela.move(tela.center() - QPoint(w / 2, h / 2));
    // At the start of the last line: the summary in view, read from its left.
    // Once shown, when the scroll bars have their final ranges.
    QTimer::singleShot(0, texto, [texto] {
        texto->moveCursor(QTextCursor::End);
        texto->moveCursor(QTextCursor::StartOfBlock);
        texto->verticalScrollBar()->setValue(texto->verticalScrollBar()->maximum());
        texto->horizontalScrollBar()->setValue(0);
    });
    botoes->button(QDialogButtonBox::Ok)->setFocus();
    janela.exec();
}

} // namespace kavra::host
