#include "frame/U_KAVRA.h"
#include "frame/NumEdit.h"
#include "frame/Rotinas.h"
#include "platform/core/Exception.h"
#include "platform/desktop/Desktop.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextStream>

namespace {

const QColor kEditableColour(Qt::white);
const QColor kReadOnlyColour(240, 240, 240); // the system's menu colour

// Editors whose inner widgets are their own business, not controls of the form.
bool isEditor(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QAbstractButton *>(w);
}

// The controls placed on a container, in order: the pages of a tab or stacked
// widget, the content of a scroll area, else the child widgets (not windows).
QList<QWidget *> controlsOf(QWidget *container) {
    QList<QWidget *> out;
    if (isEditor(container))
        return out;
    if (auto *tabs = qobject_cast<QTabWidget *>(container)) {
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->widget(i);
    } else if (auto *stack = qobject_cast<QStackedWidget *>(container)) {
        for (int i = 0; i < stack->count(); ++i)
            out << stack->widget(i);
    } else if (auto *scroll = qobject_cast<QScrollArea *>(container)) {
        if (scroll->widget())
            out << scroll->widget();
    } else {
        for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                out << child;
    }
    return out;
}

void setBackground(QWidget *w, const QColor &colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
}

template <typename T> bool isExactly(const QWidget *w) {
    return w->metaObject() == &T::staticMetaObject;
}

// A combo box has no read-only state of its own: it stops taking the mouse and
// the focus, and says so in its "readOnly" property.
void setComboReadOnly(QComboBox *combo, bool readOnly) {
    combo->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    combo->setProperty("readOnly", readOnly);
    if (combo->lineEdit())
        combo->lineEdit()->setReadOnly(readOnly);
}

int hexPair(const QString &text, qsizetype from) {
    const QString pair = text.mid(from, 2);
    bool ok = false;
    const int value = pair.toInt(&ok, 16);
    if (!ok || pair.isEmpty() || pair.startsWith(u'+') || pair.startsWith(u'-') || pair.contains(u' '))
        throw kavra::ConvertError(u'$' + pair);
    return value;
}

} // namespace

void HabilitaControles(QWidget *Container, bool Enable) {
    if (!Container)
        return;
    for (QWidget *w : controlsOf(Container)) {
        if (!controlsOf(w).isEmpty())
            HabilitaControles(w, Enable);
        if (qobject_cast<TNumEdit *>(w))
            w->setEnabled(Enable);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setReadOnly(!Enable);
        else if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
                 || qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSpinBox *>(w)
                 || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w))
            w->setEnabled(Enable);
    }
}

void ModoEdicaoControles(QWidget *Container, int Mode) {
    if (!Container)
        return;
    for (QWidget *w : controlsOf(Container)) {
        // A container with a single control of its own is left as it is.
        if (controlsOf(w).size() > 1) {
            ModoEdicaoControles(w, Mode);
            continue;
        }
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)
            || qobject_cast<QComboBox *>(w))
            ModoEdicaoControle(w, Mode);
        else if (qobject_cast<QAbstractButton *>(w))
            w->setEnabled(Mode == 1);
    }
}

// Only the plain classes: a control derived from them keeps its own modes.
void ModoEdicaoControle(QWidget *Control, int Mode) {
    if (!Control)
        return;
    const bool editable = Mode != 0;
    const bool memo = isExactly<QTextEdit>(Control) || isExactly<QPlainTextEdit>(Control);
    if (isExactly<QLineEdit>(Control))
        static_cast<QLineEdit *>(Control)->setReadOnly(!editable);
    else if (isExactly<QTextEdit>(Control))
        static_cast<QTextEdit *>(Control)->setReadOnly(!editable);
    else if (isExactly<QPlainTextEdit>(Control))
        static_cast<QPlainTextEdit *>(Control)->setReadOnly(!editable);
    else if (isExactly<QDateEdit>(Control) || isExactly<QDateTimeEdit>(Control)
             || isExactly<QDoubleSpinBox>(Control))
        static_cast<QAbstractSpinBox *>(Control)->setReadOnly(!editable);
    else if (isExactly<QComboBox>(Control))
        setComboReadOnly(static_cast<QComboBox *>(Control), !editable);
    else
        return;
    if (editable)
        Control->setEnabled(true);
    // Tab stop: a read-only memo stays reachable so its text can be scrolled.
    Control->setFocusPolicy(editable || memo ? Qt::StrongFocus : Qt::ClickFocus);
    setBackground(Control, editable ? kEditableColour : kReadOnlyColour);
}

void ModoEdicaoControleLogico(QWidget *Control, bool Editable) {
    ModoEdicaoControle(Control, Editable ? 1 : 0);
}

QString NomeEstacao() {
    const QString client = qEnvironmentVariable("ClientName");
    const QString trimmed = client.trimmed();
    if (!trimmed.isEmpty() && trimmed != QLatin1String("Console")
        && trimmed != QLatin1String("MS Sans Serif") && trimmed.size() >= 4
        && !client.contains(u'?') && !client.contains(QChar(0xFF)))
        return client.toUpper();
    return kavra::desktop::computerName().left(15).toUpper();
}

bool AbreArquivo(const QString &FileName, QWidget *) {
    if (!QFileInfo::exists(FileName))
        return false;
    kavra::desktop::openFile(FileName);
    return true;
}

bool ImprimeArquivo(const QString &FileName, QWidget *) {
    if (!QFileInfo::exists(FileName))
        return false;
    kavra::desktop::printFile(FileName);
    return true;
}

QString PastaDadosComuns() { return kavra::desktop::commonAppDataFolder(); }

QString MesclaPDF(const QStringList &Files, const QString &OutName) {
    const QString output = kavra::desktop::tempFolder() + OutName;
    kavra::desktop::mergePdfFiles(Files, output);
    return output;
}

int DigitoCodigoBarras(const QString &Barcode) {
    qsizetype start = 0, end = Barcode.size();
    while (start < end && Barcode.at(start) <= u' ')
        ++start;
    while (end > start && Barcode.at(end - 1) <= u' ')
        --end;
    const QString code = Barcode.mid(start, qMin<qsizetype>(end - start, 44));
    std::array<int, 44> digits{};
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        digits[i] = c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
    }
    return kavra::barcodeGeneralDigit(digits);
}

QString NomeArquivoValido(const QString &S) {
    QString out = S;
    for (QChar &c : out)
        if (QStringView(u"\"*/:<>?\\|").contains(c))
            c = u'-';
    return out;
}

QString RemoveCaracteresCheque(const QString &S) {
    QString out;
    for (QChar c : S)
        if (!QStringView(u"!:<>?Çç").contains(c))
            out += c;
    return out;
}

QStringList SeparaTexto(const QString &Text, const QString &Delimiters) {
    if (Text.isEmpty())
        return {};
    QStringList parts;
    QString current;
    for (QChar c : Text) {
        if (c == u'\r' || c == u'\n')
            continue;
        if (Delimiters.contains(c)) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

QString ChaveCriptografia() {
    const QString path = qEnvironmentVariable("KAVRA_CIPHER_KEY_FILE");
    QFile file(path);
    QString key;
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        QTextStream in(&file);
        in.setEncoding(QStringConverter::Utf8);
        key = in.readLine();
    }
    if (key.isEmpty())
        throw kavra::Exception(QStringLiteral(
            "Chave de criptografia não configurada (KAVRA_CIPHER_KEY_FILE)."));
    return key;
}

QString Criptografa(const QString &Mode, const QString &Text, const QString &KeyPrefix) {
    if (Mode != QLatin1String("E") && Mode != QLatin1String("D"))
        return {};
    const QString key = KeyPrefix + ChaveCriptografia();
    qsizetype keyPos = 0;
    const auto nextKey = [&] {
        const int k = key.at(keyPos).unicode();
        keyPos = (keyPos + 1) % key.size();
        return k;
    };
    const auto hex = [](int x) { return QString::number(x, 16).toUpper().rightJustified(2, u'0'); };

    QString out;
    if (Mode == QLatin1String("E")) {
        int prev = int(QRandomGenerator::global()->bounded(256));
        out = hex(prev);
        for (QChar c : Text) {
            const int x = ((prev + c.unicode()) % 255) ^ nextKey();
            out += hex(x);
            prev = x;
        }
        return out;
    }
    int prev = hexPair(Text, 0);
    qsizetype pos = 2;
    do {
        const int x = hexPair(Text, pos);
        const int d = x ^ nextKey();
        out += QChar(char16_t(d > prev ? d - prev : d - prev + 255));
        prev = x;
        pos += 2;
    } while (pos + 1 < Text.size());
    return out;
}
