/*
 * Lets the user choose the barcode reader's serial port settings in a modal dialog. The
 * constructor fills the combos, mostra selects the current settings and configuracao reads the
 * choices back. Except for the port, each combo keeps the port's own number as item data beside
 * the text, and both directions go through that number. ConfiguraLeitor runs these steps in order
 * and returns settings only after OK.
 */
#include "payables/LeitorCodBarConfiguracao.h"

#include "platform/ui/Components.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSerialPortInfo>

using QSP = QSerialPort;

namespace {

// Each choice: what the user reads and what the port takes.
template <typename T>
void preenche(QComboBox *c, std::initializer_list<std::pair<const char16_t *, T>> itens) {
    // The value is stored as int because escolhe searches by int and configuracao casts the int
    // back to the enum.
    for (const auto &[texto, valor] : itens) c->addItem(QString::fromUtf16(texto), QVariant::fromValue(int(valor)));
}

// A value outside the list leaves the combo as it was, which on a new dialog is its first entry.
void escolhe(QComboBox *c, int valor) {
    const int i = c->findData(valor);
    if (i >= 0) c->setCurrentIndex(i);
}

} // namespace

TF_LeitorCodBarConfiguracao::TF_LeitorCodBarConfiguracao(QWidget *parent) : kavra::ui::Form(parent) {
    setObjectName(QStringLiteral("F_LeitorCodBarConfiguracao"));
    setCaption(QStringLiteral("Leitor CodBar"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cbPorta = new QComboBox(this);
    // Editable, so a port that is not plugged in at the moment can still be typed.
    cbPorta->setEditable(true);
    // The items are system locations, the device path on Unix, so a port name stored in another
    // form does not match them and mostra adds it as an item of its own.
    for (const QSerialPortInfo &p : QSerialPortInfo::availablePorts()) cbPorta->addItem(p.systemLocation());
    cbVelocidade = new QComboBox(this);
    for (int v : {2400, 4800, 9600, 14400, 19200, 38400}) cbVelocidade->addItem(QString::number(v), v);
    cbBitsDados = new QComboBox(this);
    for (int v : {5, 6, 7, 8}) cbBitsDados->addItem(QString::number(v), v);
    cbBitsParada = new QComboBox(this);
    preenche<QSP::StopBits>(cbBitsParada, {{u"1", QSP::OneStop}, {u"1,5", QSP::OneAndHalfStop}, {u"2", QSP::TwoStop}});
    cbParidade = new QComboBox(this);
    preenche<QSP::Parity>(cbParidade, {{u"Nenhum", QSP::NoParity}, {u"Par", QSP::EvenParity}, {u"Ímpar", QSP::OddParity},
                                       {u"Marca", QSP::MarkParity}, {u"Espaço", QSP::SpaceParity}});
    cbFluxo = new QComboBox(this);
    preenche<QSP::FlowControl>(cbFluxo, {{u"Nenhum", QSP::NoFlowControl}, {u"Hardware", QSP::HardwareControl},
                                         {u"Software", QSP::SoftwareControl}});
    form->addRow(QStringLiteral("Porta"), cbPorta);
    form->addRow(QStringLiteral("Bits por segundo"), cbVelocidade);
    form->addRow(QStringLiteral("Bits de dados"), cbBitsDados);
    form->addRow(QStringLiteral("Bits de parada"), cbBitsParada);
    form->addRow(QStringLiteral("Paridade"), cbParidade);
    form->addRow(QStringLiteral("Controle de fluxo"), cbFluxo);
    layout->addLayout(form);
    auto *botoes = new QHBoxLayout;
    B_OK = new kavra::ui::SpeedButton(this, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = new kavra::ui::SpeedButton(this, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    // The buttons only set the result; the combos are read later by ConfiguraLeitor, while the
    // dialog still exists.
    B_OK->onClick = [this](QObject *) { setModalResult(kavra::ui::mrOk); };
    B_Cancela->onClick = [this](QObject *) { setModalResult(kavra::ui::mrCancel); };
    botoes->addStretch(1);
    botoes->addWidget(B_OK);
    botoes->addWidget(B_Cancela);
    layout->addLayout(botoes);
}

void TF_LeitorCodBarConfiguracao::mostra(const kavra::serial::Settings &c) {
    // A configured port that the system does not list now is added, so it stays among the choices.
    if (cbPorta->findText(c.portName) < 0) cbPorta->addItem(c.portName);
    cbPorta->setCurrentText(c.portName);
    escolhe(cbVelocidade, c.baudRate);
    escolhe(cbBitsDados, c.dataBits);
    escolhe(cbBitsParada, c.stopBits);
    escolhe(cbParidade, c.parity);
    escolhe(cbFluxo, c.flowControl);
}

// The port comes from the text, since a typed name has no item data. The other combos are not
// editable and hold an entry from the constructor on, so their data is present.
kavra::serial::Settings TF_LeitorCodBarConfiguracao::configuracao() const {
    kavra::serial::Settings s;
    s.portName = cbPorta->currentText().trimmed();
    s.baudRate = cbVelocidade->currentData().toInt();
    s.dataBits = QSP::DataBits(cbBitsDados->currentData().toInt());
    s.stopBits = QSP::StopBits(cbBitsParada->currentData().toInt());
    s.parity = QSP::Parity(cbParidade->currentData().toInt());
    s.flowControl = QSP::FlowControl(cbFluxo->currentData().toInt());
    return s;
}

std::optional<kavra::serial::Settings> ConfiguraLeitor(QWidget *Dono, const kavra::serial::Settings &Atual) {
    TF_LeitorCodBarConfiguracao dialogo(Dono);
    dialogo.create();
    dialogo.mostra(Atual);
    // A result other than OK counts as cancelled, and the caller keeps its present settings.
    if (dialogo.showModal() != kavra::ui::mrOk) return std::nullopt;
    // The settings are returned by value, as the dialog and its combos end with this function.
    return dialogo.configuracao();
}
