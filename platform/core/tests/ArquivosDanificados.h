#pragma once
// The ways a bank file arrives damaged, made from a sound one, for the
// return readers' tests: each must be refused whole.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kavra::testes {

struct Danificado {
    QString caso;
    QStringList linhas;
};

// Cut after each record, each detail deleted, each detail doubled.
inline QList<Danificado> Danificados(const QStringList &Linhas, const std::function<bool(const QString &)> &Detalhe) {
    QList<Danificado> casos;
    for (int n = 1; n < Linhas.size(); ++n)
        casos.append({QStringLiteral("cut after line %1").arg(n), Linhas.first(n)});
    for (int i = 0; i < Linhas.size(); ++i) {
        if (!Detalhe(Linhas[i])) continue;
        QStringList sem = Linhas, dobrado = Linhas;
        sem.removeAt(i);
        dobrado.insert(i, Linhas[i]);
        casos.append({QStringLiteral("line %1 deleted").arg(i + 1), sem});
        casos.append({QStringLiteral("line %1 doubled").arg(i + 1), dobrado});
    }
    return casos;
}

// The file with one line's positions Primeiro.. replaced.
inline QStringList Alterado(QStringList Linhas, int Linha, int Primeiro, const QString &Texto) {
    Linhas[Linha].replace(Primeiro - 1, Texto.size(), Texto);
    return Linhas;
}

} // namespace kavra::testes
