// Data-aware edit controls: a line edit, choice box or text box bound to one field of a dataset. The
// control shows the current row's value; what the user types is written into the row at once (the
// dataset stores it when the row is saved or left).
#pragma once

#include "common/prompter.h"

#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>

class Dataset;
class DateField;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class FieldBinding : public QObject {
    Q_OBJECT

public:
    // Shown text and stored value of a choice whose stored value differs from its text.
    using KeyItems = QVector<QPair<QString, QVariant>>;

    static FieldBinding *bind(QLineEdit *edit, Dataset &dataset, const QString &field, Prompter &prompter);
    // A text box of several lines stores its line ends as CR LF and shows LF and CR LF alike.
    static FieldBinding *bind(QPlainTextEdit *edit, Dataset &dataset, const QString &field,
                              Prompter &prompter);
    // An editable choice box. Without keyItems the text is stored as it is; with them the chosen
    // item's value is stored, and typed text that is none of the items stores NULL.
    static FieldBinding *bind(QComboBox *box, Dataset &dataset, const QString &field, Prompter &prompter,
                              KeyItems keyItems = {});

    // A date box writes when the user picked a day or left the box, not on every key.
    static FieldBinding *bind(DateField *edit, Dataset &dataset, const QString &field, Prompter &prompter);
    static FieldBinding *bind(QCheckBox *box, Dataset &dataset, const QString &field, Prompter &prompter);

    const QString &field() const { return field_; }
    // Shows the current row's value again.
    void refresh();

private:
    FieldBinding(QWidget *control, Dataset &dataset, QString field, Prompter &prompter);
    void write(const QVariant &value);
    QString shownText(const QVariant &value) const;
    void showText(const QString &text);

    QPointer<QWidget> control_;
    Dataset &dataset_;
    QString field_;
    Prompter &prompter_;
    KeyItems keyItems_;
    bool updating_ = false;
};
