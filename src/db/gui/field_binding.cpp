// Field bindings.
#include "db/gui/field_binding.h"

#include "common/error_guard.h"
#include "db/dataset.h"

#include "common/gui/date_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Text boxes of several lines store their line ends as CR LF, the way older workstations write and read
// them; stored text may also have LF (or CR alone), and the box itself holds LF.
QString storedLines(QString boxText) {
    // The box's text has LF only, so no CR is doubled: "a\nb" becomes "a\r\nb".
    return boxText.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}
QString boxLines(QString storedText) {
    // The pairs must go first. Replacing single CRs first would turn "a\r\nb" into "a\n\nb", an
    // extra empty line.
    storedText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return storedText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// The control becomes the QObject parent, so the binding and its connections end with it. The
// dataset and the prompter are held by reference and must outlive the binding.
FieldBinding::FieldBinding(QWidget *control, Dataset &dataset, QString field, Prompter &prompter)
    : QObject(control), control_(control), dataset_(dataset), field_(std::move(field)), prompter_(prompter) {
    connect(&dataset_, &Dataset::afterScroll, this, &FieldBinding::refresh);
    connect(&dataset_, &Dataset::rowsReset, this, &FieldBinding::refresh);
    connect(&dataset_, &Dataset::stateChanged, this, &FieldBinding::refresh);
    connect(&dataset_, &Dataset::rowChanged, this, [this](int row) {
        if (row == dataset_.currentIndex())
            refresh();
    });
}

FieldBinding *FieldBinding::bind(QLineEdit *edit, Dataset &dataset, const QString &field,
                                 Prompter &prompter) {
    auto *binding = new FieldBinding(edit, dataset, field, prompter);
    // textEdited is emitted for the user's edits but not for setText(), so showing a row cannot
    // write it back and updating_ needs no check here.
    connect(edit, &QLineEdit::textEdited, binding, [binding](const QString &text) { binding->write(text); });
    binding->refresh();
    return binding;
}

FieldBinding *FieldBinding::bind(QPlainTextEdit *edit, Dataset &dataset, const QString &field,
                                 Prompter &prompter) {
    auto *binding = new FieldBinding(edit, dataset, field, prompter);
    connect(edit, &QPlainTextEdit::textChanged, binding, [binding, edit] {
        // textChanged is emitted for setPlainText() too. Without this check, showing a row would
        // write its text back into the dataset.
        if (!binding->updating_)
            binding->write(storedLines(edit->toPlainText()));
    });
    binding->refresh();
    return binding;
}

FieldBinding *FieldBinding::bind(QComboBox *box, Dataset &dataset, const QString &field, Prompter &prompter,
                                 KeyItems keyItems) {
    auto *binding = new FieldBinding(box, dataset, field, prompter);
    binding->keyItems_ = std::move(keyItems);
    box->setEditable(true);
    if (!binding->keyItems_.isEmpty()) {
        // The list is filled before the signal below is connected, because clearing and adding
        // items can change the edit text, which would be written into the current row.
        box->clear();
        for (const auto &item : binding->keyItems_)
            box->addItem(item.first);
    }
    connect(box, &QComboBox::editTextChanged, binding, [binding](const QString &text) {
        if (binding->updating_)
            return;
        if (binding->keyItems_.isEmpty()) {
            binding->write(text);
            return;
        }
        // The typed text must equal an item's text apart from outer spaces. With an item "abc",
        // typing "ab" stores NULL, and the "c" then stores the item's value.
        for (const auto &item : binding->keyItems_)
            if (item.first == text.trimmed()) {
                binding->write(item.second);
                return;
            }
        binding->write(QVariant());
    });
    binding->refresh();
    return binding;
}

FieldBinding *FieldBinding::bind(DateField *edit, Dataset &dataset, const QString &field,
                                 Prompter &prompter) {
    auto *binding = new FieldBinding(edit, dataset, field, prompter);
    connect(edit, &DateField::dateCommitted, binding, [binding, edit] {
        const QDate day = edit->date();
        // Text that gives no valid date is passed on as typed instead of being replaced by NULL.
        binding->write(day.isValid() ? QVariant(day) : QVariant(edit->text()));
    });
    binding->refresh();
    return binding;
}

FieldBinding *FieldBinding::bind(QCheckBox *box, Dataset &dataset, const QString &field, Prompter &prompter) {
    auto *binding = new FieldBinding(box, dataset, field, prompter);
    // clicked comes from the user, not from setChecked(), so refreshing the box does not write.
    connect(box, &QCheckBox::clicked, binding, [binding](bool checked) { binding->write(checked); });
    binding->refresh();
    return binding;
}

QString FieldBinding::shownText(const QVariant &value) const {
    if (isNullValue(value))
        return {};
    // A stored value is turned back into its item's text. One that matches no item is shown as it
    // is, so unexpected data stays visible.
    for (const auto &item : keyItems_)
        if (item.second == value)
            return item.first;
    if (!keyItems_.isEmpty())
        return value.toString();
    return dataset_.text(field_);
}

void FieldBinding::showText(const QString &text) {
    updating_ = true;
    if (auto *check = qobject_cast<QCheckBox *>(control_.data())) {
        // Only the exact text "True" ticks the box; a null value or a missing row arrives as empty
        // text and clears it.
        check->setChecked(text == QStringLiteral("True"));
    } else if (auto *edit = qobject_cast<QLineEdit *>(control_.data())) {
        // Equal text is left alone, because setText() would move the cursor to the end.
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(control_.data())) {
        // Converted before comparing: the box holds LF, so stored CR LF text would otherwise look
        // different at each refresh and be set again, losing the cursor position.
        const QString lines = boxLines(text);
        if (plain->toPlainText() != lines)
            plain->setPlainText(lines);
    } else if (auto *box = qobject_cast<QComboBox *>(control_.data())) {
        if (box->currentText() != text)
            box->setEditText(text);
    }
    updating_ = false;
}

void FieldBinding::refresh() {
    // While updating_ is set, signals that the dataset sends during a write end here, so the text
    // being typed is not replaced.
    if (updating_ || !control_)
        return;
    const bool hasRow = dataset_.isOpen() && dataset_.currentIndex() >= 0 && dataset_.hasField(field_);
    showText(hasRow ? shownText(dataset_.value(field_)) : QString());
}

void FieldBinding::write(const QVariant &value) {
    if (!dataset_.isOpen())
        return;
    guarded(prompter_, [&] {
        updating_ = true;
        try {
            dataset_.setValue(field_, value);
        } catch (...) {
            // The flag is cleared before the exception goes on to guarded(); left set, it would
            // make refresh() ignore every later change.
            updating_ = false;
            throw;
        }
        updating_ = false;
    });
    // An empty list refuses the insert that typing would start: the control shows the row again.
    if (dataset_.state() == Dataset::State::Browse)
        refresh();
}
