/*
 * Builds a small form with a two-button toolbar and routes both buttons and key presses to the
 * handlers below. Closing is all the buttons do, so any choice must be read by code elsewhere.
 */
#include "frame/C_Filter.h"

#include <QVBoxLayout>

using namespace kavra;

TFilter::TFilter(QWidget *parent) : Form(parent) {
    setCaption(u"Filter"_qs);
    setKeyPreview(true);
    FormLayout = new QVBoxLayout(this);
    FormLayout->setContentsMargins(0, 0, 0, 0);
    FormLayout->setSpacing(0);
    ToolBarStrip = new TToolBarStrip(this, FormLayout, TToolBarStrip::Generation::G2);
    B_OK = ToolBarStrip->addButton(u"B_OK"_qs, u"&OK"_qs);
    B_Cancela = ToolBarStrip->addButton(u"B_Cancela"_qs, u"&Cancela"_qs);
    // The lambdas capture this, so they must not outlive the form.
    B_OK->onClick = [this](QObject *s) { B_OKClick(s); };
    B_Cancela->onClick = [this](QObject *s) { B_CancelaClick(s); };
    onKeyPress = [this](QObject *s, QChar &k) { FormKeyPress(s, k); };
}

void TFilter::B_OKClick(QObject *) { close(); }

void TFilter::B_CancelaClick(QObject *) { close(); }

void TFilter::FormKeyPress(QObject *, QChar &Key) { applyEnterKey(Key, ui::EnterKey::GridStepMemoKeeps); }
