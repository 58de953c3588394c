#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

// An amount of money in Brazilian Portuguese words:
// 123.45 -> "cento e vinte e três reais e quarenta e cinco centavos".
class TExtenso : public QObject {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(QString Text READ Text)
    Q_PROPERTY(QStringList Currency READ Currency WRITE setCurrency)
public:
    explicit TExtenso(QObject *parent = nullptr);

    double Value() const { return FValue; }
    void setValue(double value);
    QString Text() const { return FText; }
    // Unit singular, unit plural, fraction singular, fraction plural.
    QStringList Currency() const { return FCurrency; }
    void setCurrency(const QStringList &lines);

    QString GetExtenso(double AValue) const;
    // Empty for 0, for 10^12 and more, and for negative amounts.
    static QString GetExtensoFmt(double AValue, const QString &AUnit, const QString &AUnits,
                                 const QString &AFrac, const QString &AFracs);

private:
    QString FText;
    double FValue = 0;
    QStringList FCurrency;
};
