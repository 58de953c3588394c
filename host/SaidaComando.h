#pragma once
#include "platform/core/ArquivoInteiro.h"
#include "platform/ui/Dialogs.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <deque>
#include <memory>

namespace kavra::host {

// Where a command run from the menu prints. Keeps only what a clerk can read:
// the first and the last lines, with "… N linhas omitidas …" in between, so
// memory stays flat however much the command prints. Every byte also goes,
// as written, to a private log file in `pasta`; it is kept, and the window
// names it, when the window cannot show the whole output (lines dropped or
// cut), and removed otherwise.
class SaidaLimitada : public QIODevice {
public:
    static constexpr int kPrimeiras = 200;
    static constexpr int kUltimas = 200;
    static constexpr int kLarguraMaxima = 1000;   // bytes kept of one line (UTF-8)

    explicit SaidaLimitada(const QString &pasta, int primeiras = kPrimeiras, int ultimas = kUltimas);

    // What the window shows; call after the writer has flushed.
    QString texto() const;
    qint64 linhas() const { return m_linhas; }
    qint64 omitidas() const { return m_linhas - qint64(m_primeiras.size() + m_ultimas.size()); }
    // Whether the window shows the whole output (no line dropped or cut).
    bool inteira() const { return omitidas() == 0 && !m_algumaCortada; }
    // The log file with the whole output, byte for byte; empty while the
    // window shows it whole, or when the file could not be written.
    const QString &arquivo() const { return m_nomeArquivo; }
    // A line that the log file could not take, or empty.
    const QString &erroArquivo() const { return m_erroArquivo; }

    // The text still without its line end goes in as a line.
    void fecha();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    void linhaCompleta();
    void grava(const char *dados, qint64 tamanho);

    QString m_pasta;
    int m_maxPrimeiras, m_maxUltimas;
    qint64 m_linhas = 0;
    QByteArray m_parcial;    // the line being written, up to kLarguraMaxima bytes
    bool m_parcialCortada = false;
    bool m_algumaCortada = false;
    QStringList m_primeiras;
    std::deque<QString> m_ultimas;
    std::unique_ptr<arquivo::ArquivoInteiro> m_arquivo;   // while the output is written
    QString m_nomeArquivo, m_erroArquivo;
};

// The output window: read-only, scrollable, sized to the screen, opened at
// its end so the closing summary is in view; names the log file.
class JanelaSaida : public ui::PreviewDocument {
public:
    JanelaSaida(const QString &titulo, const SaidaLimitada &saida, bool falhou)
        : m_titulo(titulo), m_saida(saida), m_falhou(falhou) {}
    QString title() const override { return m_titulo; }
    QString text() const override;
    void showPreview(QWidget *parent) override;

private:
    QString m_titulo;
    const SaidaLimitada &m_saida;
    bool m_falhou;
};

} // namespace kavra::host
