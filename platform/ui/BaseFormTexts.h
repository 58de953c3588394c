#pragma once
#include "platform/ui/Translation.h"

namespace kavra::ui {

// The base forms' own texts in the three languages, for the translation
// component each of those bases carries.

// The record-edit dialog bases (both generations): captions of Novo1/B_Novo,
// Sair1/B_Sair, Adiciona1, Exclui1 and the strings IDS_0 (delete question)
// and IDS_1 (save question).
void addDetailGridTexts(Translation &translation);

// The generation-5 print base: the form's caption (component `formName`),
// captions and hints of B_Visualiza, B_Imprime, B_Envia and B_Sair.
void addPrintForm5Texts(Translation &translation, const QString &formName);

} // namespace kavra::ui
