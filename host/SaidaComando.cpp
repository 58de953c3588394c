/*
 * Captures what a command prints and shows it in a dialog. Written bytes are split at newlines;
 * finished lines fill a fixed head list and then a rolling tail, while the raw bytes go to a log
 * file. The writer must flush and fecha must run before the window is shown, because that is when
 * an unterminated line is added and the log is kept or dropped. The window holds the device by
 * reference, so the device must outlive it.
 */
#include "host/SaidaComando.h"

#include "platform/core/Exception.h"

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
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace kavra::host {

SaidaLimitada::SaidaLimitada(const QString &pasta, int primeiras, int ultimas)
    : m_pasta(pasta), m_maxPrimeiras(primeiras), m_maxUltimas(ultimas) {
    // QIODevice rejects writes until it is opened, so the object is ready for a stream as soon as
    // it is constructed.
    open(QIODevice::WriteOnly);
}

// A write may end mid-line: "ab\ncd" completes "ab" and leaves "cd" in m_parcial for the next call
// to continue. The full length is returned even when the log failed, so the writer sees no error.
qint64 SaidaLimitada::writeData(const char *data, qint64 len) {
    grava(data, len);
    const char *fim = data + len;
    for (const char *p = data; p < fim;) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(fim - p)));
        const char *ate = nl ? nl : fim;
        const QByteArray pedaco = QByteArray::fromRawData(p, qsizetype(ate - p));
        // Room left in the current line. With 990 bytes held and 30 arriving, 10 are kept and the
        // line is marked as cut; the rest reaches only the log.
        const qsizetype cabe = kLarguraMaxima - m_parcial.size();
        if (pedaco.size() > cabe) m_parcialCortada = true;
        m_parcial.append(pedaco.left(qMax<qsizetype>(cabe, 0)));
        if (!nl) break;
        linhaCompleta();
        p = nl + 1;
    }
    return len;
}

// The log takes the bytes as they come; a log that cannot be written costs
// the clerk only the log, never the command's output on screen.
void SaidaLimitada::grava(const char *dados, qint64 tamanho) {
    // After the first failure nothing more is tried, so the first error message is the one
    // reported.
    if (tamanho == 0 || !m_erroArquivo.isEmpty()) return;
    try {
        // Created on the first byte, so a command that prints nothing makes no file.
        if (!m_arquivo) {
            // The time has one-second resolution; the 24 random bits keep outputs started in the
            // same second from sharing a name.
            const QString nome = u"kavra-saida-"_qs + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_qs) + u'-' +
                                 QString::number(QRandomGenerator::system()->generate64() & 0xffffff, 16) + u".log"_qs;
            m_arquivo = std::make_unique<arquivo::ArquivoInteiro>(QDir(m_pasta).filePath(nome), arquivo::Acesso::Privado);
        }
        m_arquivo->grava(QByteArrayView(dados, tamanho));
    } catch (const Exception &e) {
        m_erroArquivo = e.message();
        m_arquivo.reset();
    }
}

void SaidaLimitada::fecha() {
    // Text that ended in a newline leaves m_parcial empty, so no extra blank line is counted.
    if (!m_parcial.isEmpty() || m_parcialCortada) linhaCompleta();
    if (!m_arquivo) return;
    if (inteira()) {
        m_arquivo.reset();   // the window shows it all: no log left behind
        return;
    }
    try {
        m_arquivo->conclui();
        // The name is set only once conclui has succeeded; an empty name on a shortened output
        // makes notaArquivo report the error instead.
        m_nomeArquivo = m_arquivo->destino();
    } catch (const Exception &e) {
        m_erroArquivo = e.message();
    }
    m_arquivo.reset();
}

// What the window shows may be cleaned (no CR, bad bytes replaced, long
// lines cut); the log keeps the bytes.
void SaidaLimitada::linhaCompleta() {
    if (m_parcial.endsWith('\r')) m_parcial.chop(1);
    QString linha = QString::fromUtf8(m_parcial);
    if (m_parcialCortada) {
        linha += u" …"_qs;
        m_algumaCortada = true;
    }
    m_parcial.clear();
    m_parcialCortada = false;
    ++m_linhas;
    if (m_primeiras.size() < m_maxPrimeiras) {
        m_primeiras << linha;
        return;
    }
    m_ultimas.push_back(linha);
    if (qsizetype(m_ultimas.size()) > m_maxUltimas) m_ultimas.pop_front();
}

// Trailing blank lines are removed from this copy only; linhas() still counts them.
QString SaidaLimitada::texto() const {
    QStringList linhas = m_primeiras;
    if (omitidas() > 0) linhas << u"… %1 linhas omitidas …"_qs.arg(omitidas());
    for (const QString &l : m_ultimas) linhas << l;
    while (!linhas.isEmpty() && linhas.constLast().trimmed().isEmpty()) linhas.removeLast();
    return linhas.join(u'\n');
}

namespace {

QString notaArquivo(const SaidaLimitada &saida) {
    if (saida.inteira()) return {};
    if (!saida.arquivo().isEmpty())
        return u"A saída completa (%1 linhas) está no arquivo %2"_qs.arg(saida.linhas()).arg(saida.arquivo());
    return u"A saída completa (%1 linhas) não pôde ser gravada em arquivo: %2"_qs.arg(saida.linhas())
        .arg(saida.erroArquivo());
}

} // namespace

// The plain-text form puts the log note above the output, where showPreview uses a separate label.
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
    // Unwrapped fixed-width text keeps printed columns aligned, and lets the size computed below
    // count one row per line.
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
    // On a free area of 1920 x 1080 the limits are 1728 x 864; text 300 pixels wide asks for 380
    // and gets the minimum of 420.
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
