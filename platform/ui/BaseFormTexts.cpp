/*
 * Loads button captions, hints and question texts in Portuguese, Spanish and English into the
 * Translation passed in, and keeps no state of its own.
 */
#include "platform/ui/BaseFormTexts.h"

namespace kavra::ui {

void addDetailGridTexts(Translation &t) {
    // The order inside each set is Portuguese, Spanish, English. All three are plain strings, so
    // two swapped texts would still compile. One set serves both component names, which keeps
    // their captions identical.
    const Translation::Texts novo{u"&Novo"_qs, u"&Nuevo"_qs, u"&New"_qs};
    const Translation::Texts sair{u"&Sair"_qs, u"&Salir"_qs, u"E&xit"_qs};
    t.addCaption(u"Novo1"_qs, novo);
    t.addCaption(u"B_Novo"_qs, novo);
    t.addCaption(u"Sair1"_qs, sair);
    t.addCaption(u"B_Sair"_qs, sair);
    t.addCaption(u"Adiciona1"_qs, {u"&Adiciona"_qs, u"&Añade"_qs, u"&Adds"_qs});
    t.addCaption(u"Exclui1"_qs, {u"&Exclui"_qs, u"&Borra"_qs, u"&Delete"_qs});
    t.addString(u"IDS_0"_qs, {u"Deseja excluir registro?"_qs, u"Desea borrar el registro?"_qs, u"Do you delete record?"_qs});
    t.addString(u"IDS_1"_qs, {u"Dados alterados. Deseja gravar o registro?"_qs, u"Desea gravar el registro?"_qs,
                              u"Do you save record?"_qs});
}

void addPrintForm5Texts(Translation &t, const QString &formName) {
    // The form's caption is filed under the caller's name, while the button keys below are fixed.
    // A form with another name therefore needs its own call to get a caption.
    t.addCaption(formName, {u"Relatorio"_qs, u"Reporte"_qs, u"Report"_qs});
    t.addCaption(u"B_Visualiza"_qs, {u"&Visualiza"_qs, u"&Ver"_qs, u"&View"_qs});
    t.addCaption(u"B_Imprime"_qs, {u"&Imprime"_qs, u"&Imprime"_qs, u"&Print"_qs});
    t.addCaption(u"B_Envia"_qs, {u"&Envia"_qs, u"&Envia"_qs, u"&Send"_qs});
    t.addCaption(u"B_Sair"_qs, {u"&Sair"_qs, u"&Salir"_qs, u"E&xit"_qs});
    t.addHint(u"B_Visualiza"_qs, {u"Exibir o relatório em vídeo"_qs, u"Vea el informe en video"_qs,
                                  u"View the report on video"_qs});
    t.addHint(u"B_Imprime"_qs, {u"Imprimir o relatório"_qs, u"Imprimir el informe"_qs, u"Print the report"_qs});
    t.addHint(u"B_Envia"_qs, {u"Enviar E-mail"_qs, u"Enviar correo"_qs, u"Send E-mail"_qs});
    t.addHint(u"B_Sair"_qs, {u"Fechar a janela"_qs, u"Cierre la ventana"_qs, u"Close the window"_qs});
}

} // namespace kavra::ui
