#pragma once
// Frozen expected files of the payables tests.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray leArquivo(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares with the frozen file; KAVRA_UPDATE_GOLDEN=1 writes it instead.
inline void confereGolden(const QByteArray &obtido, const QString &nome) {
    const QString caminho = QStringLiteral(KAVRA_GOLDEN "/") + nome;
    if (qEnvironmentVariableIsSet("KAVRA_UPDATE_GOLDEN")) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(obtido);
    }
    EXPECT_EQ(obtido, leArquivo(caminho)) << nome.toStdString();
}
