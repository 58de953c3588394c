#pragma once
#include <QLineEdit>
#include <functional>

// Single-line edit for amounts: a number with a fixed count of decimals, shown
// with thousand separators while the control does not have the focus and as the
// plain number while the user types. Keys are filtered so only a number can be
// typed; the minus key toggles the sign; leaving with a value outside
// [MinValue, MaxValue] is refused unless both bounds are 0.
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE setAlignment)
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    // The number read from the text: its digits and first decimal comma,
    // negative when the text starts with "-".
    double Value() const;
    void setValue(double value);

    int Decimals() const { return FDecimals; }
    void setDecimals(int decimals);
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void setMinValue(double value) { FMinValue = value; }
    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);
    Qt::Alignment Alignment() const { return alignment(); }
    void setAlignment(Qt::Alignment alignment);

    // Called when the focus leaves with the value out of range; without a
    // handler the workstation beeps. The focus stays in the control.
    std::function<void(TNumEdit *sender)> OnOutOfRange;

    // What the control shows now: the plain text while focused, else the
    // formatted value.
    QString paintedText() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString plainText(double value) const;
    bool outOfRange() const;
    int caret() const;
    bool allSelected() const;

    quint8 FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    bool FSelectOnClick = false;
};
