/*
 * Turns a set of serial port settings into choices on a modal form and back again. Executa is the
 * whole round trip: it fills the controls, shows the form and reads them only after OK. The
 * constant tables pair each caption with its port value, and the combos carry that value as item
 * data, so reading back never depends on the caption or its position.
 */
#include "receivables/U_ConfiguraLeitor.h"

#include "platform/ui/Components.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

using P = QSerialPort;

// One choice of a combo: the UTF-8 caption and the value behind it. A new choice only needs a new
// table row.
template <typename T>
struct Opcao {
    const char *texto;
    T valor;
};
const Opcao<qint32> kVelocidades[] = {{"2400", 2400}, {"4800", 4800}, {"9600", 9600}, {"14400", 14400}, {"19200", 19200}, {"38400", 38400}};
const Opcao<P::DataBits> kBitsDados[] = {{"5", P::Data5}, {"6", P::Data6}, {"7", P::Data7}, {"8", P::Data8}};
const Opcao<P::StopBits> kBitsParada[] = {{"1", P::OneStop}, {"1,5", P::OneAndHalfStop}, {"2", P::TwoStop}};
const Opcao<P::Parity> kParidades[] = {{"Nenhum", P::NoParity}, {"Par", P::EvenParity}, {"Ímpar", P::OddParity},
                                       {"Marca", P::MarkParity}, {"Espaço", P::SpaceParity}};
const Opcao<P::FlowControl> kFluxos[] = {{"Nenhum", P::NoFlowControl}, {"Hardware", P::HardwareControl}, {"Software", P::SoftwareControl}};

// The table comes by reference to an array, so its length N is deduced and the loop covers it
// whole. Values are stored as int, the form in which escolhe searches for them and Escolhidas
// reads them.
template <typename T, size_t N>
QComboBox *combo(QWidget *parent, const char *nome, const Opcao<T> (&opcoes)[N]) {
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(nome));
    for (const auto &o : opcoes) c->addItem(QString::fromUtf8(o.texto), QVariant::fromValue(int(o.valor)));
    return c;
}

// A value missing from the table leaves the combo where it was: a speed of 57600 finds no item, so
// a newly built form stays on its first entry, 2400.
template <typename T>
void escolhe(QComboBox *c, T valor) {
    const int i = c->findData(QVariant::fromValue(int(valor)));
    if (i >= 0) c->setCurrentIndex(i);
}

} // namespace

TF_ConfiguraLeitor::TF_ConfiguraLeitor(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_ConfiguraLeitor"));
    setCaption(QStringLiteral("Configurar Leitor"));
    auto *corpo = new QWidget(this);
    auto *f = new QFormLayout(corpo);
    EdtPorta = new QLineEdit(corpo);
    EdtPorta->setObjectName(QStringLiteral("EdtPorta"));
    CbVelocidade = combo(corpo, "CbVelocidade", kVelocidades);
    CbBitsDados = combo(corpo, "CbBitsDados", kBitsDados);
    CbBitsParada = combo(corpo, "CbBitsParada", kBitsParada);
    CbParidade = combo(corpo, "CbParidade", kParidades);
    CbFluxo = combo(corpo, "CbFluxo", kFluxos);
    f->addRow(QStringLiteral("&Porta"), EdtPorta);
    f->addRow(QStringLiteral("&Velocidade"), CbVelocidade);
    f->addRow(QStringLiteral("Bits de &dados"), CbBitsDados);
    f->addRow(QStringLiteral("Bits de p&arada"), CbBitsParada);
    f->addRow(QStringLiteral("Pa&ridade"), CbParidade);
    f->addRow(QStringLiteral("&Controle de fluxo"), CbFluxo);
    FormLayout->addWidget(corpo, 1);
    B_OK->onClick = [this](QObject *) { setModalResult(kavra::ui::mrOk); };
}

void TF_ConfiguraLeitor::Mostra(const kavra::serial::Settings &s) {
    EdtPorta->setText(s.portName);
    escolhe(CbVelocidade, s.baudRate);
    escolhe(CbBitsDados, s.dataBits);
    escolhe(CbBitsParada, s.stopBits);
    escolhe(CbParidade, s.parity);
    escolhe(CbFluxo, s.flowControl);
}

kavra::serial::Settings TF_ConfiguraLeitor::Escolhidas() const {
    kavra::serial::Settings s;
    // Blanks around the typed port name are dropped, but an empty name is passed on as it is.
    s.portName = EdtPorta->text().trimmed();
    s.baudRate = CbVelocidade->currentData().toInt();
    s.dataBits = P::DataBits(CbBitsDados->currentData().toInt());
    s.stopBits = P::StopBits(CbBitsParada->currentData().toInt());
    s.parity = P::Parity(CbParidade->currentData().toInt());
    s.flowControl = P::FlowControl(CbFluxo->currentData().toInt());
    return s;
}

std::optional<kavra::serial::Settings> TF_ConfiguraLeitor::Executa(const kavra::serial::Settings &atuais) {
    Mostra(atuais);
    if (showModal() != kavra::ui::mrOk) return std::nullopt;
    return Escolhidas();
}
