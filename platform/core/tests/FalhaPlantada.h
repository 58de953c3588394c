#pragma once
// Writes that fail at a chosen step, for the tests of every writer: while a
// FalhaPlantada lives, every write through kavra::arquivo fails at its step
// with its system error, as a full disk or a read-only folder would.
#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace kavra::arquivo::testing {

class FalhaPlantada {
public:
    // Only the writes of `destino`, when one is given.
    FalhaPlantada(Etapa etapa, int erro, const QString &destino = {}) {
        s_etapa = etapa;
        s_erro = erro;
        s_destino = destino;
        falhaPlantada = &planta;
    }
    ~FalhaPlantada() { falhaPlantada = nullptr; }
    FalhaPlantada(const FalhaPlantada &) = delete;
    FalhaPlantada &operator=(const FalhaPlantada &) = delete;

private:
    static int planta(Etapa etapa, const QString &destino) {
        return etapa == s_etapa && (s_destino.isEmpty() || destino == s_destino) ? s_erro : 0;
    }
    static inline Etapa s_etapa = Etapa::Abrir;
    static inline int s_erro = 0;
    static inline QString s_destino;
};

// Each step with a failure a disk gives there, and the clerk's words for it.
struct CasoEtapa {
    Etapa etapa;
    const char *nome;
    int erro;
    const char16_t *causa;
};
inline const CasoEtapa kEtapas[] = {
    {Etapa::Abrir, "abrir", EACCES, u"sem permissão para gravar na pasta"},
    {Etapa::Gravar, "gravar", ENOSPC, u"não há espaço no disco"},
    {Etapa::Fechar, "fechar", EDQUOT, u"não há espaço no disco"},
    {Etapa::Renomear, "renomear", EROFS, u"a pasta só permite leitura"},
};

// The message of a failure, empty when `acao` ran through.
inline QString mensagemDe(const std::function<void()> &acao) {
    try {
        acao();
    } catch (const kavra::Exception &e) {
        return e.message();
    }
    return {};
}

// What a folder holds, hidden files included, with each file's bytes.
inline QMap<QString, QByteArray> conteudo(const QString &pasta) {
    QMap<QString, QByteArray> arquivos;
    for (const QFileInfo &i : QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile f(i.absoluteFilePath());
        arquivos.insert(i.fileName(), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return arquivos;
}

// `grava` writes `destino` and gives back what the clerk was told on a
// failure (empty when it went through). Failing each step of that file's
// write in turn (other files the writer needs go through), every run
// must tell a Portuguese message naming the file and the cause, and leave
// the folder as it was: no file under the final name, no temporary beside it.
inline void confereCadaEtapa(const QString &destino, const std::function<QString()> &grava) {
    const QString pasta = QFileInfo(destino).absolutePath();
    for (const CasoEtapa &c : kEtapas) {
        SCOPED_TRACE(c.nome);
        const QMap<QString, QByteArray> antes = conteudo(pasta);
        QString mensagem;
        {
            const FalhaPlantada falha(c.etapa, c.erro, destino);
            mensagem = grava();
        }
        EXPECT_TRUE(mensagem.contains(QFileInfo(destino).fileName())) << mensagem.toStdString();
        EXPECT_TRUE(mensagem.contains(QString::fromUtf16(c.causa))) << mensagem.toStdString();
        EXPECT_FALSE(mensagem.contains(u"Unknown error"_qs)) << mensagem.toStdString();
        EXPECT_EQ(conteudo(pasta), antes);
    }
}

} // namespace kavra::arquivo::testing
