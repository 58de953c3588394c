#include "remittance/RemessaRotinas.h"

#include "host_api/TF_Enviar_Pagamento_Banco.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

#include <optional>

TArquivoRemessa ArquivoRemessa;
double QtdeRegistrosDetalhe = 0;
int ErroArquivoRemessa = 0;

namespace {
constexpr qsizetype kBlock = 1 << 16;
}

TArquivoRemessa::~TArquivoRemessa() {
    if (m_file.isOpen()) m_file.close();
}

void TArquivoRemessa::AssignFile(const QString &path) {
    if (m_file.isOpen()) CloseFile();
    m_path = path;
}

void TArquivoRemessa::Rewrite() {
    if (m_file.isOpen()) m_file.close();
    m_buffer.clear();
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw kavra::Exception(QStringLiteral("Não foi possível criar o arquivo ") + m_path + QStringLiteral(": ") +
                               m_file.errorString());
}

void TArquivoRemessa::WriteLine(const QString &line) {
    if (!m_file.isOpen()) throw kavra::Exception(QStringLiteral("Arquivo de remessa não está aberto."));
    m_buffer += kavra::cp1252::encode(line);
    m_buffer += "\r\n";
    if (m_buffer.size() >= kBlock) flush();
}

void TArquivoRemessa::flush() {
    if (m_buffer.isEmpty()) return;
    if (m_file.write(m_buffer) != m_buffer.size())
        throw kavra::Exception(QStringLiteral("Erro ao gravar o arquivo ") + m_path + QStringLiteral(": ") +
                               m_file.errorString());
    m_buffer.clear();
}

void TArquivoRemessa::CloseFile() {
    if (!m_file.isOpen()) return;
    try {
        flush();
    } catch (...) {
        m_file.close();
        throw;
    }
    m_file.close();
}

QStringList TArquivoRemessa::ReadLines() const {
    QFile in(m_path);
    QStringList lines;
    if (!in.open(QIODevice::ReadOnly))
        throw kavra::Exception(QStringLiteral("Não foi possível abrir o arquivo ") + m_path);
    const QByteArray all = in.readAll();
    qsizetype start = 0;
    const qsizetype n = all.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = all.at(i);
        if (c == '\r' || c == '\n') {
            lines << kavra::cp1252::decode(all.mid(start, i - start));
            if (c == '\r' && i + 1 < n && all.at(i + 1) == '\n') ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n) lines << kavra::cp1252::decode(all.mid(start));
    return lines;
}

void GravaLogRemessaPagfor(TF_Enviar_Pagamento_Banco_Senha &, const QString &Mensagem, double Sequencial,
                           double Codigo) {
    kavra::db::Query q(QStringLiteral("Data_Base"));
    // The block's COMMIT would end the caller's transaction: inside one, the
    // row is left to it.
    if (q.database()->inTransaction()) {
        q.sql().add(QStringLiteral("INSERT INTO KAVRA_FIN.LOG_REMESSA_PAGFOR(SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO) "));
        q.sql().add(QStringLiteral(" VALUES (:SEQUENCIAL, :CODIGO, :MENSAGEM) "));
    } else {
        q.sql().add(QStringLiteral("Begin "));
        q.sql().add(QStringLiteral("INSERT INTO KAVRA_FIN.LOG_REMESSA_PAGFOR(SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO) "));
        q.sql().add(QStringLiteral(" VALUES (:SEQUENCIAL, :CODIGO, :MENSAGEM); "));
        q.sql().add(QStringLiteral(" COMMIT; "));
        q.sql().add(QStringLiteral("End; "));
    }
    q.paramByName(QStringLiteral("sequencial")).setAsFloat(Sequencial);
    q.paramByName(QStringLiteral("codigo")).setAsFloat(Codigo);
    q.paramByName(QStringLiteral("mensagem")).setAsString(Mensagem);
    q.execSql();
}

namespace {

void falha(const QString &mensagem) {
    kavra::ui::Application::instance().dialogs().information(mensagem);
    ErroArquivoRemessa = 1;
}

// Positions from..to (1-based) of a line; blanks past its end do not exist.
QString trecho(const QString &line, int from, int to) { return line.mid(from - 1, to - from + 1); }

// Positions read as a whole number; nothing when they are not one.
std::optional<qint64> numero(const QString &line, int from, int to) {
    bool ok = false;
    const qint64 v = trecho(line, from, to).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

bool igual(const QString &line, int from, int to, qint64 expected) {
    const auto v = numero(line, from, to);
    return v && *v == expected;
}

QChar posicao(const QString &line, int pos) { return pos <= line.size() ? line.at(pos - 1) : QChar(); }

// Expected length of a line (0: none fits, -1: not measured).
int tamanhoEsperado(int banco, const QString &leiaute, const QString &line) {
    if (banco == 1) return 240;
    if (banco == 237 && leiaute == u"CNAB 500") return 500;
    if (banco == 237 && leiaute == u"CNAB 240") return 240;
    if (banco == 341 || banco == 356 || banco == 399) return 240;
    if (banco == 409) return 320;
    if (banco == 33 || banco == 756) return 240;
    if (leiaute == u"CNAB 240") return 240;
    if (banco == 745) {
        if (line.startsWith(u"PAY")) return 600;
        if (line.startsWith(u"TRL")) return 100;
        return -1;
    }
    if (leiaute == u"CNAB 320") return 320;
    if (leiaute == u"CNAB 400") return 400;
    if (leiaute == u"CNAB 500") return 500;
    if (leiaute == u"CNAB 600") return 600;
    return 0;
}

} // namespace

void VerificaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha &Senha, TF_Enviar_Pagamento_Banco &Envio) {
    VerificaArquivoRemessa(Senha, int(Envio.Q_Pagamento->fieldByName(QStringLiteral("codigo_banco")).asInteger()),
                           Envio.Q_Pagamento->fieldByName(QStringLiteral("LEIAUTE_PAGFOR")).asString());
}

void VerificaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha &Senha, int Banco, const QString &Leiaute) {
    const QStringList linhas = ArquivoRemessa.ReadLines();
    const bool cnab240 = Banco == 1 || (Banco == 237 && Leiaute == u"CNAB 240") || Banco == 341 || Banco == 356 ||
                         Banco == 399;
    const bool cnab500 = Banco == 237 && Leiaute == u"CNAB 500";

    // Line lengths: the first wrong one is told, the other tests still run.
    for (int i = 0; i < linhas.size(); ++i) {
        const int esperado = tamanhoEsperado(Banco, Leiaute, linhas[i]);
        if (esperado >= 0 && linhas[i].size() != esperado) {
            falha(QStringLiteral("Arquivo com erro na linha ") + QString::number(i + 1) +
                  QStringLiteral(" (Tamanho inválido).") + u'\r' + QStringLiteral("Tente gerá-lo novamente!"));
            break;
        }
    }

    // Header: a fault here ends the check.
    const QString primeira = linhas.value(0);
    if (cnab240) {
        if (!igual(primeira, 1, 3, Banco) || posicao(primeira, 8) != u'0') {
            falha(QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!"));
            return;
        }
        const QString segunda = linhas.value(1);
        if (!igual(segunda, 1, 3, Banco) || posicao(segunda, 8) != u'1') {
            falha(QStringLiteral("Problemas com o Header do Lote, tente gerá-lo novamente!"));
            return;
        }
    } else if (cnab500) {
        if (posicao(primeira, 1) != u'0' || !igual(primeira, 495, 500, 1)) {
            falha(QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!"));
            return;
        }
    } else if (Banco == 409) {
        if (posicao(primeira, 1) != u'0' || !igual(primeira, 315, 320, 1)) {
            falha(QStringLiteral("Problemas com o Header do arquivo(linha 1). Tente gerá-lo novamente!"));
            return;
        }
    }

    // Trailer.
    const int total = int(linhas.size());
    const QString ultima = linhas.value(total - 1);
    const QString finalFaltando =
        QStringLiteral("Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!");
    const QString trailerLinha = QStringLiteral("Problemas com o registro Trailler(linha ") + QString::number(total) +
                                 QStringLiteral(")! Tente gerá-lo novamente!");
    const QString faltandoLinhas = QStringLiteral("Faltando linhas no arquivo, tente gerá-lo novamente!");
    if (Banco == 1 || Banco == 399) {
        if (posicao(ultima, 8) != u'9') falha(finalFaltando);
    } else if ((Banco == 237 && Leiaute == u"CNAB 240") || Banco == 341 || Banco == 356) {
        if (posicao(ultima, 8) != u'9') falha(trailerLinha);
    } else if (cnab500) {
        if (posicao(ultima, 1) != u'9') falha(finalFaltando);
        else if (!igual(ultima, 495, 500, total)) falha(faltandoLinhas);
    } else if (Banco == 409) {
        if (posicao(ultima, 1) != u'9') falha(trailerLinha);
        else if (!igual(ultima, 315, 320, total)) falha(faltandoLinhas);
    } else if (Banco == 745 && Leiaute != u"CNAB 240") {
        if (!ultima.startsWith(u"TRL")) falha(trailerLinha);
        else {
            const auto pagamentos = numero(ultima, 4, 18);
            if (!pagamentos || *pagamentos + 1 != total) falha(faltandoLinhas);
        }
    }

    // Detail count.
    const QString quantidade = QStringLiteral("A quantidade de títulos que deveriam ser enviados ao banco,") + u'\r' +
                               QStringLiteral("não confere com a quantidade gerada!");
    if (Banco == 1) {
        if (Senha.QtdeRegistrosArquivo - Senha.QtdeRegistrosControle != QtdeRegistrosDetalhe)
            falha(QStringLiteral("A quantidade de títulos/lançamentos que deveriam ser enviados ao banco,") + u'\r' +
                  QStringLiteral("não confere com a quantidade gerada!"));
    } else if (cnab240) {
        if (Senha.QtdeRegistrosArquivo - Senha.QtdeRegistrosControle != QtdeRegistrosDetalhe) falha(quantidade);
    } else if (cnab500) {
        if (total - 2 != QtdeRegistrosDetalhe) falha(quantidade);
    } else if (Banco == 409) {
        if (Senha.QtdeRegistrosArquivo + Senha.QtdeRegistrosControle != QtdeRegistrosDetalhe) falha(quantidade);
    }
    // A file that pays nothing is never sent.
    if (QtdeRegistrosDetalhe <= 0)
        falha(QStringLiteral("O arquivo não contém nenhum título/lançamento a pagar! Tente gerá-lo novamente!"));

    // Total.
    if (kavra::ptbr::formatFloat(QStringLiteral("0.00"), Senha.ValorTotalGerado) !=
        kavra::ptbr::formatFloat(QStringLiteral("0.00"), Senha.ValorTotalPagamento))
        falha(QStringLiteral("O Valor Total a Pagar não confere com a soma ") + u'\r' +
              QStringLiteral("dos valores de pagamento de cada título!"));
}
