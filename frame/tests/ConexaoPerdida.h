#pragma once
// What a clerk is told of one action when the server goes away: the
// lost connection alone and once while nothing was recorded; once it was, the
// action's own success text with the loss as a warning, and no error.
#include "platform/db/DatabaseError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/RecordThenShow.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

inline const QString kConexaoPerdida = QStringLiteral("A conexão com o servidor do banco de dados foi perdida");

// What `acao` threw for a lost connection, empty when it threw nothing.
inline QString PerdaLancadaPor(const std::function<void()> &acao) {
    try {
        acao();
    } catch (const kavra::db::DatabaseError &e) {
        EXPECT_TRUE(e.connectionLost()) << e.technicalText().toStdString();
        return e.message();
    }
    return {};
}

// The dialogs the action showed, questions left out, and every error it
// reported: in a box of its own, at the exception hook (`erros`, emptied
// here) or thrown (`lancado`, empty when none).
inline void ConfereDitoAoUsuario(kavra::ui::ScriptedDialogs &dialogs, QStringList &erros, const QString &lancado,
                                 const QString &gravado, bool foiGravado) {
    QStringList ditos = erros;
    if (!lancado.isEmpty()) ditos << lancado;
    erros.clear();
    QList<kavra::ui::DialogRecord> mostrados;
    for (const kavra::ui::DialogRecord &r : dialogs.takeRecords())
        if (r.kind == kavra::ui::DialogKind::Error) ditos << r.text;
        else if (r.kind != kavra::ui::DialogKind::Confirmation) mostrados << r;
    if (foiGravado) {
        EXPECT_TRUE(ditos.isEmpty()) << ditos.join(u'\n').toStdString();
        EXPECT_EQ(mostrados, (QList<kavra::ui::DialogRecord>{{kavra::ui::DialogKind::Warning,
                                                               kavra::ui::defaultCaption(kavra::ui::MessageKind::Warning),
                                                               kavra::ui::lostAfterRecording(gravado)}}));
        return;
    }
    EXPECT_EQ(mostrados, QList<kavra::ui::DialogRecord>{});
    EXPECT_EQ(ditos.size(), 1) << "the loss told once, and only it: " << ditos.join(u'\n').toStdString();
    for (const QString &d : std::as_const(ditos)) EXPECT_TRUE(d.startsWith(kConexaoPerdida)) << d.toStdString();
}
