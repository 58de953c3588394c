/*
 * Holds helpers shared by the module's screens. Some walk a container's widgets and switch them
 * between editing and reading; others open, print and merge files, or work on texts, from bar code
 * digits to ciphered strings. The database helpers typically make a local query on "Data_Base",
 * bind their values, open it and read the current row, so they need that database to be there. The
 * rest rewrites tagged parts of SQL texts, tells whether a record holds changes to save, and
 * writes coloured lines to a log.
 */
#include "frame/U_KAVRA.h"
#include "frame/NumEdit.h"
#include "frame/Rotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Temporarios.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"

#include <QAbstractButton>
#include <QSet>
#include <functional>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextStream>

#include <algorithm>
#include <limits>

namespace {

const QColor kEditableColour(Qt::white);
const QColor kReadOnlyColour(240, 240, 240); // the system's menu colour

// Editors whose inner widgets are their own business, not controls of the form.
bool isEditor(const QWidget *w) {
    // qobject_cast also accepts derived classes, so a QDateEdit counts through QAbstractSpinBox
    // and a push button through QAbstractButton.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QAbstractButton *>(w);
}

// The controls placed on a container, in order: the pages of a tab or stacked
// widget, the content of a scroll area, else the child widgets (not windows).
QList<QWidget *> controlsOf(QWidget *container) {
    QList<QWidget *> out;
    // An editor reports no children, so the line edit inside a combo box, for example, is not
    // visited as a control of its own.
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
        // Only direct children are listed, because the callers go down level by level themselves;
        // a deep search here would make them visit nested controls more than once.
        for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                out << child;
    }
    return out;
}

void setBackground(QWidget *w, const QColor &colour) {
    // Works on a copy of the widget's palette, so its other colours stay. Base is the background
    // of text fields and Button the face of button-like controls; setting both lets one call serve
    // either kind.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
}

// A combo box has no read-only state of its own: it stops taking the mouse and
// the focus, and says so in its "readOnly" property.
void setComboReadOnly(QComboBox *combo, bool readOnly) {
    combo->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    combo->setProperty("readOnly", readOnly);
    // An editable combo box has a line edit that would still take typing from the keyboard; a
    // plain one has none, hence the test.
    if (combo->lineEdit())
        combo->lineEdit()->setReadOnly(readOnly);
}

// Reads two hex digits starting at from: "3F" gives 63. toInt would also take a sign or
// surrounding blanks, so these are refused separately, as is an empty pair past the end of the
// text. The exception names the pair, written after a '$'.
int hexPair(const QString &text, qsizetype from) {
    const QString pair = text.mid(from, 2);
    bool ok = false;
    const int value = pair.toInt(&ok, 16);
    if (!ok || pair.isEmpty() || pair.startsWith(u'+') || pair.startsWith(u'-') || pair.contains(u' '))
        throw kavra::ConvertError(u'$' + pair);
    return value;
}

} // namespace

// Walks the tree below Container, going into a nested container before looking at the widget
// itself. Panels and other widgets that match none of the classes keep their own state; only the
// controls in them change.
void HabilitaControles(QWidget *Container, bool Enable) {
    if (!Container)
        return;
    for (QWidget *w : controlsOf(Container)) {
        if (!controlsOf(w).isEmpty())
            HabilitaControles(w, Enable);
        // The chain stops at its first match, so TNumEdit is asked for before the more general
        // line edit. It is disabled outright, whereas a line edit only turns read-only and its
        // text can still be selected and copied.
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

// Mode 0 is for reading and 1 for editing. Any other value, such as 2, makes the editors editable
// but disables the buttons, which are enabled for 1 alone.
void ModoEdicaoControles(QWidget *Container, int Mode) {
    if (!Container)
        return;
    for (QWidget *w : controlsOf(Container)) {
        // A data-aware radio group is one control, not a panel of buttons.
        if (auto *radios = qobject_cast<kavra::ui::DBRadioGroup *>(w)) {
            radios->setReadOnly(Mode == 0);
            continue;
        }
        // A container with a single control of its own is left as it is.
        if (controlsOf(w).size() > 1) {
            // A panel with two edits is entered here. A panel with one edit goes on to the class
            // tests below, matches none of them and so stays untouched together with its content.
            ModoEdicaoControles(w, Mode);
            continue;
        }
        // Item views are not among these classes, so lists and tables keep their state here, while
        // HabilitaControles does enable and disable them.
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)
            || qobject_cast<QComboBox *>(w))
            ModoEdicaoControle(w, Mode);
        else if (qobject_cast<QAbstractButton *>(w))
            w->setEnabled(Mode == 1);
    }
}

namespace {

// How a class of data control shows its read-only mode.
enum class EditKind { Edit, Memo, SpinBox, Combo };

// Pairs a class with its way of turning read-only. A class has one static meta object, so its
// address identifies exactly that class and no derived one.
struct EditClass {
    const QMetaObject *meta;
    EditKind kind;
};

// Only these exact classes: a control derived from them keeps its own modes.
const EditClass kEditClasses[] = {
    {&QLineEdit::staticMetaObject, EditKind::Edit},
    {&kavra::ui::DBEdit::staticMetaObject, EditKind::Edit},
    {&kavra::ui::DBDateEdit::staticMetaObject, EditKind::Edit},
    {&kavra::ui::DBNumberEdit::staticMetaObject, EditKind::Edit},
    {&QTextEdit::staticMetaObject, EditKind::Memo},
    {&QPlainTextEdit::staticMetaObject, EditKind::Memo},
    {&kavra::ui::DBMemo::staticMetaObject, EditKind::Memo},
    {&QDateEdit::staticMetaObject, EditKind::SpinBox},
    {&QDateTimeEdit::staticMetaObject, EditKind::SpinBox},
    {&QDoubleSpinBox::staticMetaObject, EditKind::SpinBox},
    {&QComboBox::staticMetaObject, EditKind::Combo},
    {&kavra::ui::DBLookupComboBox::staticMetaObject, EditKind::Combo},
};

} // namespace

// Sets the read-only state, focus policy and background of one control together, so that they
// cannot disagree. Mode 0 means reading and any other value editing. A control whose class is not
// in the table is left untouched.
void ModoEdicaoControle(QWidget *Control, int Mode) {
    if (!Control)
        return;
    const auto found = std::find_if(std::begin(kEditClasses), std::end(kEditClasses),
                                    [Control](const EditClass &c) { return c.meta == Control->metaObject(); });
    if (found == std::end(kEditClasses))
        return;
    const bool editable = Mode != 0;
    switch (found->kind) {
    // The static casts in this switch rely on the table: an entry with the wrong kind would cast
    // the control to a class it does not have.
    case EditKind::Edit: static_cast<QLineEdit *>(Control)->setReadOnly(!editable); break;
    case EditKind::Memo:
        // The memo kind covers two Qt classes of which neither derives from the other, so the cast
        // must find out which one this control is.
        if (auto *text = qobject_cast<QTextEdit *>(Control))
            text->setReadOnly(!editable);
        else
            static_cast<QPlainTextEdit *>(Control)->setReadOnly(!editable);
        break;
    case EditKind::SpinBox: static_cast<QAbstractSpinBox *>(Control)->setReadOnly(!editable); break;
    case EditKind::Combo: setComboReadOnly(static_cast<QComboBox *>(Control), !editable); break;
    }
    // A disabled control would take no input even with its read-only flag lifted. Going back to
    // reading leaves the enabled state as it is.
    if (editable)
        Control->setEnabled(true);
    // Tab stop: a read-only memo stays reachable so its text can be scrolled.
    Control->setFocusPolicy(editable || found->kind == EditKind::Memo ? Qt::StrongFocus : Qt::ClickFocus);
    setBackground(Control, editable ? kEditableColour : kReadOnlyColour);
}

void ModoEdicaoControleLogico(QWidget *Control, bool Editable) {
    ModoEdicaoControle(Control, Editable ? 1 : 0);
}

QString NomeEstacao() {
    // Windows sets this variable in remote desktop sessions, where the computer's own name would
    // be the server's and not the user's station. A value that does not look like a station name
    // is passed over: "PC1" is too short with its 3 characters, so the local computer's name is
    // used, cut to 15 characters. Either result is in upper case.
    const QString client = qEnvironmentVariable("ClientName");
    const QString trimmed = client.trimmed();
    if (!trimmed.isEmpty() && trimmed != QLatin1String("Console")
        && trimmed != QLatin1String("MS Sans Serif") && trimmed.size() >= 4
        && !client.contains(u'?') && !client.contains(QChar(0xFF)))
        return client.toUpper();
    return kavra::desktop::computerName().left(15).toUpper();
}

namespace {

// The clerk is told when the desktop's viewer or printer cannot be started:
// the file is there, but nothing would show it.
bool avisaSemPrograma(const QString &FileName, const QString &acao) {
    kavra::ui::Application::instance().dialogs().message(
        kavra::ui::MessageKind::Warning,
        QStringLiteral("Não foi possível %1 o arquivo \"%2\": o programa do sistema para isso não está disponível. "
                       "O arquivo foi gravado e pode ser aberto por outro programa.")
            .arg(acao, QFileInfo(FileName).absoluteFilePath()),
        QString(), int(kavra::ui::Button::Ok));
    // The callers return this value as their own result, so one expression both warns the user and
    // reports the failure.
    return false;
}

// ... and when it started but then failed, with its reason: the clerk would
// otherwise wait for a window that never comes.
kavra::desktop::FailureReport avisaFalha(const QString &FileName, const QString &acao) {
    const QString caminho = QFileInfo(FileName).absoluteFilePath();
    // The lambda keeps its own copies of both texts, because it can be called long after the
    // routine that started the program has returned. The absolute path is worked out beforehand,
    // so a later change of the working folder does not alter the message.
    return [caminho, acao](const QString &programa, int codigo, const QString &erro) {
        // A negative code stands for a program that ended abnormally and left no exit code to
        // show; a code of 3 reads "terminou com o código 3".
        const QString fim = codigo < 0 ? QStringLiteral("terminou de forma anormal")
                                       : QStringLiteral("terminou com o código %1").arg(codigo);
        kavra::ui::Application::instance().guard([&] {
            kavra::ui::Application::instance().dialogs().message(
                kavra::ui::MessageKind::Warning,
                QStringLiteral("Não foi possível %1 o arquivo \"%2\": o programa do sistema (%3) %4%5")
                    .arg(acao, caminho, programa, fim, erro.isEmpty() ? u"."_qs : u": "_qs + erro),
                QString(), int(kavra::ui::Button::Ok));
        });
    };
}

} // namespace

bool AbreArquivo(const QString &FileName, QWidget *) {
    // A missing file gives false without any message, so telling the user about it is up to the
    // caller. A result of true means that the program was started; a failure after that arrives
    // through the callback.
    if (!QFileInfo::exists(FileName))
        return false;
    const QString acao = QStringLiteral("abrir");
    return kavra::desktop::openFile(FileName, avisaFalha(FileName, acao)) || avisaSemPrograma(FileName, acao);
}

bool ImprimeArquivo(const QString &FileName, QWidget *) {
    if (!QFileInfo::exists(FileName))
        return false;
    const QString acao = QStringLiteral("imprimir");
    return kavra::desktop::printFile(FileName, avisaFalha(FileName, acao)) || avisaSemPrograma(FileName, acao);
}

QString PastaDadosComuns() { return kavra::desktop::commonAppDataFolder(); }

QString MesclaPDF(const QStringList &Files, const QString &OutName) {
    const QString output = kavra::desktop::tempFolder() + OutName;
    // The boletos of a run: the owner's alone, and gone at exit at the latest.
    kavra::arquivo::removeAoSair(output);
    // The removal at exit is registered before the merge starts, so an output left behind by a
    // merge that fails is covered too.
    kavra::desktop::mergePdfFiles(Files, output, kavra::arquivo::Acesso::Privado);
    return output;
}

// Trims blanks and control characters from both ends, takes at most 44 characters and computes the
// general check digit over them. A character that is no digit counts as 0 and a short code is
// filled up with zeros at the end: "12A" becomes 1, 2, 0 and 41 more zeros. Bad input therefore
// gives a digit, not an error.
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

// Puts a '-' in place of each character that Windows forbids in file names, so the length stays
// the same: "NF 10/2: A" becomes "NF 10-2- A". It is meant for a bare name, as a path would lose
// its separators and the colon of its drive.
QString NomeArquivoValido(const QString &S) {
    QString out = S;
    for (QChar &c : out)
        if (QStringView(u"\"*/:<>?\\|").contains(c))
            c = u'-';
    return out;
}

// Leaves the listed characters out with nothing in their place, unlike NomeArquivoValido: "Preço:
// 10" becomes "Preo 10".
QString RemoveCaracteresCheque(const QString &S) {
    QString out;
    for (QChar c : S)
        if (!QStringView(u"!:<>?Çç").contains(c))
            out += c;
    return out;
}

// Each character of Delimiters separates on its own, and empty parts are kept: "a;b,,c" with ";,"
// gives a, b, an empty part and c. An empty text gives an empty list, not a list with one empty
// part.
QStringList SeparaTexto(const QString &Text, const QString &Delimiters) {
    if (Text.isEmpty())
        return {};
    QStringList parts;
    QString current;
    for (QChar c : Text) {
        // Line breaks are dropped before the delimiter test, so they do not separate even when
        // Delimiters contains them: an "a" and a "b" on two lines come out as the one part "ab".
        if (c == u'\r' || c == u'\n')
            continue;
        if (Delimiters.contains(c)) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part has no delimiter after it and must be added here. A text that ends in a
    // delimiter therefore ends with an empty part: "a;" gives two.
    parts << current;
    return parts;
}

// Takes the first line of the configured file as the key and does not trim it, so blanks at its
// ends belong to the key. A missing path, an unreadable file and an empty first line all end in
// the exception, so callers can count on a key of at least one character. The file is read again
// at each call.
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

// Mode "E" enciphers and "D" deciphers; any other mode gives an empty string before the key is
// even read. Each character is combined with the output byte before it and with the next key
// character. The result is a string of hex pairs, the first being the starting byte. Deciphering
// needs the same KeyPrefix and the same key file.
QString Criptografa(const QString &Mode, const QString &Text, const QString &KeyPrefix) {
    if (Mode != QLatin1String("E") && Mode != QLatin1String("D"))
        return {};
    const QString key = KeyPrefix + ChaveCriptografia();
    qsizetype keyPos = 0;
    const auto nextKey = [&] {
        const int k = key.at(keyPos).unicode();
        // Starts again at the first character once the key is used up. The remainder needs a key
        // that is not empty, which ChaveCriptografia ensures.
        keyPos = (keyPos + 1) % key.size();
        return k;
    };
    const auto hex = [](int x) { return QString::number(x, 16).toUpper().rightJustified(2, u'0'); };

    QString out;
    if (Mode == QLatin1String("E")) {
        // A random start lets the same text come out differently from one call to the next. It is
        // written as the first pair, because deciphering cannot begin without it.
        int prev = int(QRandomGenerator::global()->bounded(256));
        out = hex(prev);
        for (QChar c : Text) {
            // With a previous byte of 10, the letter A (65) and the key character 1 (49), the sum
            // 75 combined with 49 gives 122, so the pair written is 7A. That 122 is then the
            // previous byte for the next character.
            const int x = ((prev + c.unicode()) % 255) ^ nextKey();
            out += hex(x);
            prev = x;
        }
        return out;
    }
    int prev = hexPair(Text, 0);
    qsizetype pos = 2;
    // The first pair after the starting byte is read without a test, so a text that holds the
    // starting byte alone raises a ConvertError.
    do {
        const int x = hexPair(Text, pos);
        const int d = x ^ nextKey();
        // Undoes the remainder taken when enciphering. With 10 before it, 75 gives 75 - 10 = 65,
        // the letter A. With 200 before it, the sum 265 was stored as 10, which is not above 200,
        // so 255 is added: 10 - 200 + 255 = 65.
        out += QChar(char16_t(d > prev ? d - prev : d - prev + 255));
        prev = x;
        pos += 2;
    } while (pos + 1 < Text.size());
    return out;
}

// ---------------------------------------------------------------------------
// Database routines

using kavra::db::Query;

namespace {

const QString kDataBase = QStringLiteral("Data_Base");

// The statement of the lookups by key: the condition only when there is one.
void buscaSql(Query &q, const QString &Table, const QString &Fields, const QString &KeyField,
              const QString &Condition) {
    // The names become part of the statement, so the caller must pass valid SQL for them; the
    // key's value alone is bound, as parameter 1.
    q.sql().add(u"SELECT "_qs + Fields + u" FROM "_qs + Table + u" WHERE "_qs + KeyField + u" = :1"_qs);
    // The parentheses keep an OR inside the condition from reaching past the key: with "a = 1 or b
    // = 2" the key must still match.
    if (!Condition.isEmpty())
        q.sql().add(u"AND ("_qs + Condition + u')');
}

QVariant firstValue(Query &q, const QString &column) {
    q.open();
    if (q.isEmpty())
        return {};
    return q.fieldByName(column).value();
}

} // namespace

kavra::db::Database &BaseDados() {
    kavra::db::Database *db = kavra::db::Database::find(kDataBase);
    // Throws instead of giving null, which is what lets the function return a reference that
    // callers need not test.
    if (!db) throw kavra::Exception(QStringLiteral("Banco de dados 'Data_Base' não encontrado"));
    return *db;
}

// Gives the first column of the first row, even when Fields names several columns or several rows
// match. Without a row the result is an invalid QVariant.
QVariant BuscaValor(const QString &Table, const QString &Fields, const QString &KeyField, const QVariant &KeyValue,
                    const QString &Condition) {
    Query q(kDataBase);
    buscaSql(q, Table, Fields, KeyField, Condition);
    // The key is bound as text whatever its type; BuscaRegistro keeps the type of the value and
    // clears the parameter for a null key.
    q.paramByName(QStringLiteral("1")).setAsString(kavra::db::variantText(KeyValue));
    q.open();
    if (q.isEmpty())
        return {};
    return q.field(0).value();
}

// Copies the first row into a parameter list, one entry per column with the field's name and type,
// so the values outlive the query. Without a row the pointer is null, and callers must test it
// before use.
std::unique_ptr<kavra::db::ParamList> BuscaRegistro(const QString &Table, const QString &Fields,
                                                    const QString &KeyField, const QVariant &KeyValue,
                                                    const QString &Condition) {
    Query q(kDataBase);
    buscaSql(q, Table, Fields, KeyField, Condition);
    kavra::db::Param &key = q.paramByName(QStringLiteral("1"));
    if (KeyValue.isValid() && !KeyValue.isNull())
        key.setValue(KeyValue);
    else
        key.clear();
    q.open();
    if (q.isEmpty())
        return nullptr;
    auto list = std::make_unique<kavra::db::ParamList>();
    for (int i = 0; i < q.fieldCount(); ++i) {
        const kavra::db::Field &f = q.field(i);
        kavra::db::Param &p = list->add(f.fieldName());
        p.setDataType(f.dataType());
        // Emptiness is judged by the text, so a null and an empty string both end up as a cleared
        // parameter. A blob that is not empty is copied as its raw value, since its bytes need not
        // be readable text.
        const QString text = f.asString();
        if (text.isEmpty())
            p.clear();   // reads back as ''
        else if (f.dataType() == kavra::db::FieldType::Blob)
            p.setValue(f.value());
        else
            p.setValue(text);
    }
    return list;
}

QVariant LeConfiguracao(const QString &Column) {
    // A column name cannot be bound as a parameter, so it goes into the statement as text and has
    // to be one plain identifier. Blanks around it are allowed, while "A, B" or an expression is
    // refused with an exception.
    static const QRegularExpression plainName(QStringLiteral("^\\s*[A-Za-z][A-Za-z0-9_$#]*\\s*$"));
    if (!plainName.match(Column).hasMatch())
        throw kavra::Exception(u"Coluna de configuração inválida: "_qs + Column);
    Query q(kDataBase);
    q.sql().add(u"SELECT "_qs + Column + u" FROM KAVRA.CONFIG_KAVRA"_qs);
    // The blanks that the pattern allows are trimmed here, because the field is looked up by its
    // bare name.
    return firstValue(q, Column.trimmed());
}

int EntidadeAtiva(double IdEntidade) {
    Query q(kDataBase);
    q.sql().add(QStringLiteral(" select ativa "));
    q.sql().add(QStringLiteral("   from kavra_ven.entidade "));
    q.sql().add(QStringLiteral("  where id_entidade = :id_entidade "));
    q.paramByName(QStringLiteral("id_entidade")).setAsFloat(IdEntidade);
    q.open();
    // An entity that does not exist and one whose ativa is 0 both give 0, so the caller cannot
    // tell them apart.
    return q.isEmpty() ? 0 : int(q.fieldByName(QStringLiteral("ativa")).asInteger());
}

QString RamoAtividadeEmpresa(double Company) {
    Query q(kDataBase);
    q.sql().add(QStringLiteral("SELECT RAMO_ATIVIDADE FROM KAVRA_FIS.EMPRESA "));
    q.sql().add(QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(Company);
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("RAMO_ATIVIDADE")).asString();
}

QString NomeEmpresa(double Company) {
    // Zero and negative codes stand for all companies and are answered without a query. A positive
    // code that is not found gives an empty string instead.
    if (Company <= 0)
        return QStringLiteral("<Todas>");
    Query q(kDataBase);
    q.sql().add(QStringLiteral("select RAZAO_SOCIAL NOME from KAVRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(Company);
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("NOME")).asString().toUpper();
}

std::unique_ptr<QImage> LogotipoEmpresa() {
    try {
        // The company is not a parameter: the statement itself asks the server session which one
        // is current. A missing row, an empty column, a picture that Qt cannot read and a database
        // error all lead to the same null pointer.
        Query q(kDataBase);
        q.sql().add(QStringLiteral("SELECT LOGOTIPO FROM KAVRA_FIS.EMPRESA"));
        q.sql().add(QStringLiteral(" WHERE CODIGO_EMPRESA = KAVRA.PKG_KAVRA.GET_EMPRESA"));
        q.open();
        if (q.isEmpty() || q.field(0).isNull())
            return nullptr;
        auto image = std::make_unique<QImage>();
        if (!image->loadFromData(q.field(0).value().toByteArray()))
            return nullptr;
        return image;
    } catch (const std::exception &) {
        return nullptr;   // a report without a logo is still a report
    }
}

kavra::DateTime DataServidor() {
    Query q(kDataBase);
    // Uses the server's clock, so the result does not depend on how the workstation's date is set.
    q.sql().add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    return q.fieldByName(QStringLiteral("Data")).asDateTime();
}

QString UsuarioAtual() {
    Query q(kDataBase);
    // The alias is quoted because USER is a reserved word in Oracle.
    q.sql().add(QStringLiteral("select user \"USER\" from dual"));
    q.open();
    return q.fieldByName(QStringLiteral("USER")).asString();
}

int CodigoUsuarioAtual() {
    Query q(kDataBase);
    q.sql().add(QStringLiteral("select uid \"CODIGO_USER\" from dual"));
    q.open();
    return int(q.fieldByName(QStringLiteral("CODIGO_USER")).asInteger());
}

QVariant EmpresaAtual() {
    Query q(kDataBase);
    // The current company is kept in the server session, where SET_EMPRESA puts it, as
    // Database1AfterConnect does on connecting. It is asked for at each call, so a change made in
    // between is seen.
    q.sql().add(QStringLiteral("select KAVRA.PKG_KAVRA.Get_Empresa EMPRESA from dual"));
    q.open();
    return QVariant(int(q.fieldByName(QStringLiteral("EMPRESA")).asInteger()));
}

// Each successful call uses up a number, and Oracle does not give it back on a rollback, so gaps
// in the sequence are normal.
double ProximoSequencial(const QString &SequenceName) {
    const QString name = SequenceName.trimmed();
    Query q(kDataBase);
    q.sql().add(u"SELECT "_qs + name + u".NEXTVAL SEQUENCIAL FROM DUAL"_qs);
    try {
        q.open();
    } catch (const kavra::db::DatabaseError &e) {
        // Only a missing sequence is reworded; a lost connection or a missing
        // right keeps its own text.
        if (e.oraCode() == u"ORA-02289")
            throw kavra::Exception(u"Sequence "_qs + name + u" não existe!"_qs);
        throw;
    }
    return q.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
}

int ConsultaLiberacaoVencimento(double CodigoEmpresa, double CodigoFornecedor, const QString &NumeroTitulo,
                                const QString &Usuario, kavra::DateTime DataVencimento) {
    Query q(kDataBase);
    q.sql().setLines({QStringLiteral("select kavra_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa,"),
                      QStringLiteral(":codigo_fornecedor,"), QStringLiteral(":numero_titulo,"),
                      QStringLiteral(":usuario_liberado,"), QStringLiteral(":data_vencimento )liberacao"),
                      QStringLiteral("from kavra.dual")});
    q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(CodigoEmpresa);
    q.paramByName(QStringLiteral("codigo_fornecedor")).setAsFloat(CodigoFornecedor);
    q.paramByName(QStringLiteral("numero_titulo")).setAsString(NumeroTitulo);
    q.paramByName(QStringLiteral("usuario_liberado")).setAsString(Usuario);
    q.paramByName(QStringLiteral("data_vencimento")).setAsDateTime(DataVencimento);
    q.open();
    return int(q.fieldByName(QStringLiteral("liberacao")).asInteger());
}

QString FormataNumeroTituloReceber(double CodigoEmpresa, const QString &NumeroTitulo, double Parcela,
                                   const QString &Separador, const QString &Formato) {
    Query q(kDataBase);
    // The function is selected from config_kavra, not from dual, so the result depends on that
    // table holding a row; without one the text comes back empty.
    q.sql().setLines({QStringLiteral(" select"),
                      QStringLiteral("kavra_fin.pkg_titulo_receber.formatanumerotituloreceber(:p_codigo_empresa,"),
                      QStringLiteral(":p_numero_titulo,"), QStringLiteral(":p_parcela,"),
                      QStringLiteral(":p_separador,"), QStringLiteral(":p_formato) retorno"),
                      QStringLiteral(" from kavra.config_kavra")});
    q.paramByName(QStringLiteral("p_codigo_empresa")).setAsFloat(CodigoEmpresa);
    q.paramByName(QStringLiteral("p_numero_titulo")).setAsString(NumeroTitulo);
    q.paramByName(QStringLiteral("p_parcela")).setAsFloat(Parcela);
    q.paramByName(QStringLiteral("p_separador")).setAsString(Separador);
    q.paramByName(QStringLiteral("p_formato")).setAsString(Formato);
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("retorno")).asString();
}

// The answer is whether a row exists for this account and charge type. Account serves only for the
// message; the query looks the account up by SeqContaCorrente.
bool ValidaHomologacaoBoleto(const QString &Account, bool ShowMessage, double SeqContaCorrente,
                             double IdEspecieCobranca) {
    bool found = false;
    {
        // The scope ends the query before the warning is shown, so it does not stay open while the
        // dialog waits for the user.
        Query q(kDataBase);
        q.sql().setLines({QStringLiteral("select hb.versao_patch                                           "),
                          QStringLiteral("    ,  nvl(hb.homologado,0)homologado                            "),
                          QStringLiteral("    ,  hb.chave_boleto                                           "),
                          QStringLiteral("  from kavra_fin.homologacao_boleto hb                           "),
                          QStringLiteral(" where hb.id_especie_cobranca       = :id_especie_cobranca       "),
                          QStringLiteral("   and hb.sequencial_conta_corrente = :sequencial_conta_corrente ")});
        q.paramByName(QStringLiteral("id_especie_cobranca")).setAsFloat(IdEspecieCobranca);
        q.paramByName(QStringLiteral("sequencial_conta_corrente")).setAsFloat(SeqContaCorrente);
        q.open();
        found = !q.isEmpty();
    }
    if (!found && ShowMessage) {
        // The module knows no system version, so that part stays out, blanks and all.
        const QString versao;
        // The charge type is padded to five digits: 12 appears as 00012.
        const QString text = u"ATENÇÃO: Não está homologada a impressão de boleto para a conta "_qs + Account
                             + u", espécie de cobrança "_qs + kavra::ptbr::formatFloat(QStringLiteral("00000"), IdEspecieCobranca)
                             + (versao.isEmpty() ? QString() : u" e versão do sistema "_qs + versao)
                             + u" e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!"_qs;
        kavra::ui::Application::instance().dialogs().message(kavra::ui::MessageKind::Warning, text,
                                                             QStringLiteral(".:: Advertência ::."),
                                                             int(kavra::ui::Button::Ok));
    }
    return found;
}

void LimpaClausulaIn(int Key) {
    Query q(kDataBase);
    // Removes all rows of one key, while InsereClausulaIn adds one row per call and does not look
    // for duplicates. A key that is used again should be cleared first, or its old values stay in
    // the list.
    q.sql().add(QStringLiteral("DELETE KAVRA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.paramByName(QStringLiteral("Chave")).setAsInteger(Key);
    q.execSql();
}

void InsereClausulaIn(int Key, const QVariant &Value) {
    enum class Coluna { Numero, Data, Caracter, Invalida };
    // Remains Invalida for a null value, an integer that is too large or a type not listed below,
    // such as bool; these end in the exception before any statement is run.
    Coluna coluna = Coluna::Invalida;
    QVariant value = Value;
    if (Value.isValid() && !Value.isNull()) {
        // The id of a type registered by the program is not a constant known to the compiler, so
        // it cannot be a case label and is tested before the switch.
        if (Value.userType() == qMetaTypeId<kavra::DateTime>()) {
            coluna = Coluna::Data;
        } else {
            switch (Value.userType()) {
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::UChar:
            case QMetaType::SChar:
            case QMetaType::Float:
            case QMetaType::Double: coluna = Coluna::Numero; break;
            case QMetaType::LongLong: {
                // Integer fields read as 64 bits here; only values that fit the
                // 32-bit integer count as integers, as before.
                const qlonglong v = Value.toLongLong();
                // 2147483647 is still accepted as a number, while 2147483648 leaves the column
                // invalid and so raises the exception.
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    coluna = Coluna::Numero;
                break;
            }
            case QMetaType::QDate:
                coluna = Coluna::Data;
                // Qt dates are turned into the module's own type, so that all three kinds of date
                // reach variantText in the same form.
                value = QVariant::fromValue(kavra::DateTime::fromDate(Value.toDate()));
                break;
            case QMetaType::QDateTime:
                coluna = Coluna::Data;
                value = QVariant::fromValue(kavra::DateTime::fromDateTime(Value.toDateTime()));
                break;
            case QMetaType::QString: coluna = Coluna::Caracter; break;
            default: break;
            }
        }
    }
    if (coluna == Coluna::Invalida)
        throw kavra::Exception(QStringLiteral("Tipo de dado inválido!"));
    Query q(kDataBase);
    q.sql().add(QStringLiteral("INSERT INTO KAVRA.CLAUSULA_IN ( CHAVE , "));
    q.sql().add(coluna == Coluna::Numero ? QStringLiteral("NUMERO ) ")
                : coluna == Coluna::Data ? QStringLiteral("DATA )")
                                         : QStringLiteral("CARACTER ) "));
    q.sql().add(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(Key);
    // The value is bound as text for whichever column was chosen, and the server converts it to
    // the column's type.
    q.paramByName(QStringLiteral("DADOS")).setAsString(kavra::db::variantText(value));
    q.execSql();
}

Query *AbreConsulta(std::unique_ptr<Query> &Target, const QString &SQL) {
    // Replaces and destroys the query Target held before, so pointers to the old one become
    // invalid. If open fails, Target already holds the new query. The pointer returned is still
    // owned by Target and must not be deleted.
    Target = std::make_unique<Query>(QStringLiteral("data_base"));
    Target->sql().clear();
    Target->sql().add(SQL);
    Target->open();
    return Target.get();
}

std::unique_ptr<Query> AbreConsulta(const QString &SQL, const QList<std::pair<QString, QVariant>> &Params) {
    auto q = std::make_unique<Query>(QStringLiteral("data_base"));
    q->sql().setText(SQL);
    for (const auto &[name, value] : Params) {
        // The module's date type is no type that QVariant knows by itself, so it is unpacked and
        // bound through its own setter.
        if (value.userType() == qMetaTypeId<kavra::DateTime>()) q->paramByName(name).setAsDateTime(value.value<kavra::DateTime>());
        else q->paramByName(name).setValue(value);
    }
    q->open();
    return q;
}

// Text that was put in is not searched again, so Replace may contain Find: replacing "a" by "aa"
// in "aba" gives "aabaa". An empty Find would match at each position without moving on, so it
// returns the text unchanged.
QString SubstituiTexto(const QString &Text, const QString &Find, const QString &Replace) {
    if (Find.isEmpty())
        return Text;
    QString result;
    qsizetype from = 0;
    for (qsizetype p; (p = Text.indexOf(Find, from)) >= 0; from = p + Find.size())
        result += Text.mid(from, p - from) + Replace;
    return result + Text.mid(from);
}

void SubstituiTextoSQL(Query &Target, const QString &Find, const QString &Replace) {
    // Works line by line, so a Find text that runs over a line break is not found.
    QStringList lines = Target.sql().lines();
    for (QString &line : lines)
        line = SubstituiTexto(line, Find, Replace);
    Target.sql().setLines(lines);
}

// Switches tagged blocks of a statement on or off. With the tag X, enabling turns a comment marked
// X(R) at both ends into live SQL between the marks X(I) and X(F), and disabling does the reverse.
// Blocks already in the wanted state do not match the searched marks, so calling it twice changes
// nothing more.
void AlternaBlocosSQL(Query &Target, const QStringList &Tags, bool Enable) {
    QString text = Target.sql().text();
    for (const QString &tag : Tags) {
        const QString off = u"/*"_qs + tag + u"(R)"_qs, offEnd = tag + u"(R)*/"_qs;
        const QString on = u"/*"_qs + tag + u"(I)*/"_qs, onEnd = u"/*"_qs + tag + u"(F)*/"_qs;
        // s and e are the marks to look for, s2 and e2 the ones written in their place.
        const QString &s = Enable ? off : on, &e = Enable ? offEnd : onEnd;
        const QString &s2 = Enable ? on : off, &e2 = Enable ? onEnd : offEnd;
        // Each block is rewritten once and the search goes on after it, so the
        // loop ends also on a text whose end marker comes first.
        qsizetype from = 0;
        while (true) {
            const qsizetype a = text.indexOf(s, from);
            if (a < 0)
                break;
            // The end is sought behind the start mark. A block that is never closed stops the
            // search for this tag and stays as it is.
            const qsizetype b = text.indexOf(e, a + s.size());
            if (b < 0)
                break;
            QString block = text.mid(a, b + e.size() - a);
            block.replace(s, s2).replace(e, e2);
            // Colons are doubled while a block is disabled, so that ":dia" inside the comment is
            // not taken for a parameter, which would then need a value. Enabling turns "::dia"
            // back into ":dia".
            if (Enable)
                block.replace(QStringLiteral("::"), QStringLiteral(":"));
            else
                block.replace(u':', QStringLiteral("::"));
            text = text.left(a) + block + text.mid(b + e.size());
            from = a + block.size();
        }
    }
    Target.sql().setText(text);
}

namespace {
// Whether a field of the current record counts as changed; `conta` leaves
// fields out.
bool registroAlterado(kavra::db::DataSet *Target, const std::function<bool(const kavra::db::Field &)> &conta) {
    using kavra::db::DataSetState;
    // An empty data set has no record to compare, except during an insert, when the new record is
    // not yet among its rows.
    if (!Target || !Target->isActive() || (Target->isEmpty() && Target->state() != DataSetState::Insert))
        return false;
    const DataSetState state = Target->state();
    for (int i = 0; i < Target->fieldCount(); ++i) {
        const kavra::db::Field &f = Target->field(i);
        if (!conta(f)) continue;
        if (f.dataType() == kavra::db::FieldType::Blob) {
            // A blob counts once something was loaded into it.
            if (state == DataSetState::Edit && f.value() != f.oldValue())
                return true;
            if (state == DataSetState::Insert && !f.isNull())
                return true;
            continue;
        }
        if (state == DataSetState::Edit) {
            // Comparing the texts means that a value whose type differs but which reads the same
            // counts as unchanged.
            if (kavra::db::variantText(f.value()) != kavra::db::variantText(f.oldValue()))
                return true;
        } else if (state == DataSetState::Insert) {
            if (!f.isNull())
                return true;
        }
    }
    // Also the result in the states other than editing and inserting, as neither branch above
    // applies to them.
    return false;
}
} // namespace

bool RegistroAlterado(kavra::db::DataSet *Target) {
    return registroAlterado(Target, [](const kavra::db::Field &) { return true; });
}

bool AlteracoesAGravar(kavra::db::DataSet *Target) {
    using kavra::db::DataSetState;
    if (!Target || !Target->isActive()) return false;
    // Updates already posted but still pending count at once, without looking at the fields of the
    // current record.
    if (Target->postedUpdatesPending()) return true;
    const kavra::db::UpdateSql *update = Target->updateObject;
    const QString sql = !update ? QString()
                        : Target->state() == DataSetState::Insert ? update->insertSql
                                                                   : update->modifySql;
    // Without a statement there is no telling which fields would be saved, so a change in any of
    // them counts.
    if (sql.isEmpty()) return RegistroAlterado(Target);
    QSet<QString> gravados;
    // Collects the fields that the statement writes. With the parameters NOME and OLD_ID only NOME
    // is kept, since the OLD_ ones carry former values; a change in a column that is merely
    // displayed then does not count. Upper case on both sides makes the comparison ignore case.
    for (const QString &nome : kavra::db::parseParamNames(sql))
        if (!nome.startsWith(u"OLD_"_qs, Qt::CaseInsensitive)) gravados.insert(nome.toUpper());
    return registroAlterado(Target, [&](const kavra::db::Field &f) { return gravados.contains(f.fieldName().toUpper()); });
}

bool ValorInformado(const kavra::db::Field &Field) {
    const kavra::db::DataSet *dados = Field.dataSet();
    // During an insert each field counts as given, even an empty one, because there is no earlier
    // value to compare with.
    if (dados && dados->state() == kavra::db::DataSetState::Insert) return true;
    return kavra::db::variantText(Field.value()) != kavra::db::variantText(Field.oldValue());
}

bool PermissaoImpressao(const QString &) { return true; }

void MostraMensagemLog(QTextEdit *Log, const QString &Text, const QColor &Colour) {
    QTextCharFormat format;
    format.setForeground(Colour);
    // Black is the normal colour; a line in any other colour is also set in bold, so it stands
    // out.
    format.setFontWeight(Colour == QColor(Qt::black) ? QFont::Normal : QFont::Bold);
    QTextCursor cursor(Log->document());
    cursor.movePosition(QTextCursor::End);
    // A new paragraph is started only when the log already has text, so it does not begin with an
    // empty line.
    if (!Log->document()->isEmpty()) cursor.insertBlock();
    cursor.insertText(Text, format);
    if (Log->isEnabled() && Log->isVisible()) Log->setFocus();
    // The configuration is read at each call, so writing to the log needs a working connection. In
    // the case tested here the text is also shown in a dialog, whatever its colour; an empty text
    // opens none.
    if (LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860 && !Text.isEmpty())
        kavra::ui::Application::instance().dialogs().warning(
            QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.")
            + u'\r' + Text);
    // Lets the new line be painted while a long process is still running. Other events are handled
    // here too, so the caller must expect that the user's actions can run during this call.
    kavra::ui::Application::processMessages();
}
