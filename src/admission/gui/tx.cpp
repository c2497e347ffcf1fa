// The bed order editor's window.
#include "admission/gui/tx.h"

#include "common/error_guard.h"
#include "common/gui/date_field.h"
#include "db/dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Shows one bed record for editing, with its change history beside it. The boxes are made by
// helpers that name each widget after its field, add a loader that fills it from the BedEditor,
// and, unless the box is read-only, connect user input back to the editor. Nothing is filled
// during construction: the first show runs the editor's FormShow, then the loaders, then the
// history. Button handlers go through act, which closes the window when the editor returns true
// and otherwise reloads the boxes. Loaders block their widget's signals so that filling a box is
// not taken for input.
const QString yellow = QStringLiteral("background-color: #FFFF00;");

void addRow(QGridLayout *grid, const QString &label, QWidget *box, QWidget *beside = nullptr) {
    // An empty QGridLayout already reports one row, so the first pair lands in row 1 and row 0
    // stays empty. Without a second widget the box spans both columns.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(label), row, 0);
    if (beside) {
        grid->addWidget(box, row, 1);
        grid->addWidget(beside, row, 2);
    } else {
        grid->addWidget(box, row, 1, 1, 2);
    }
}

// Ages are whole numbers up to 120; a digit that would pass 120 is refused as it is typed (QIntValidator
// alone lets "130" through as a text still being typed).
class AgeValidator : public QIntValidator {
public:
    explicit AgeValidator(QObject *parent) : QIntValidator(0, 120, parent) {}
    State validate(QString &input, int &pos) const override {
        const State state = QIntValidator::validate(input, pos);
        bool isNumber = false;
        const int age = input.toInt(&isNumber);
        // Typing 5 after 12 gives 125: the base class answers Intermediate, the number is above
        // 120, and Invalid makes the line edit keep 12. Empty text is not a number and keeps the
        // base result, so an age can still be erased.
        return state == Intermediate && isNumber && age > top() ? Invalid : state;
    }
};

bool isAgeField(const QString &field) {
    return field == QLatin1String("byln") || field == QLatin1String("yybyln");
}

} // namespace

// The editor and the prompter are kept by reference and must outlive the window. The choice lists
// and the enabled states of the buttons are read from the editor once, here, and are not renewed
// by a later reload.
TtxForm::TtxForm(BedEditor &editor, Prompter &prompter, const QString &caption, bool occupantGroupEnabled,
                 QWidget *parent)
    : QDialog(parent), editor_(editor), prompter_(prompter) {
    setObjectName(QStringLiteral("txForm"));
    setWindowTitle(caption);

    bedGroup_ = new QGroupBox(QStringLiteral("床位性质"), this);
    bedGroup_->setObjectName(QStringLiteral("bedGroup"));
    auto *bedGrid = new QGridLayout(bedGroup_);
    addRow(bedGrid, QStringLiteral("床位属性"),
           choiceBox(QStringLiteral("bcnb"), BedEditor::bedCategoryChoices(), false));
    addRow(bedGrid, QStringLiteral("病房属性"),
           choiceBox(QStringLiteral("myidid"), BedEditor::roomKindChoices(), false));

    occupantGroup_ = new QGroupBox(QStringLiteral("在床患者信息"), this);
    occupantGroup_->setObjectName(QStringLiteral("occupantGroup"));
    auto *occupantGrid = new QGridLayout(occupantGroup_);
    addRow(occupantGrid, QStringLiteral("姓      名"), textBox(QStringLiteral("byxm"), true));
    addRow(occupantGrid, QStringLiteral("性      别"),
           choiceBox(QStringLiteral("byxb"), BedEditor::sexChoices(), false, true),
           choiceBox(QStringLiteral("ksnb"), BedEditor::relationChoices(), false));
    addRow(occupantGrid, QStringLiteral("年    龄"), textBox(QStringLiteral("byln")));
    addRow(occupantGrid, QStringLiteral("入院日期"), dateBox(QStringLiteral("rysj"), true));
    addRow(occupantGrid, QStringLiteral("入院诊断"),
           choiceBox(QStringLiteral("ryzd"), editor_.diagnosisChoices(), true));
    {
        auto *planned = new QComboBox(this);
        planned->setObjectName(QStringLiteral("jhcysj"));
        // The list shows one text and stores another: the stored value travels as item data, so
        // loading searches the data and not the visible text.
        for (const auto &[shown, stored] : BedEditor::plannedDischargeChoices())
            planned->addItem(shown, stored);
        loaders_.append([this, planned] {
            const QSignalBlocker quiet(planned);
            // findData gives -1 for a value that is not offered, which leaves the box without a
            // selection.
            planned->setCurrentIndex(planned->findData(editor_.text(QStringLiteral("jhcysj"))));
        });
        // activated fires when the user picks an item, not when the loader sets the index.
        connect(planned, &QComboBox::activated, this, [this, planned](int index) {
            const QString stored = planned->itemData(index).toString();
            act([&] {
                editor_.setValue(QStringLiteral("jhcysj"), stored.isEmpty() ? QVariant() : QVariant(stored));
                // False keeps the window open, and act then reloads the boxes from the record.
                return false;
            });
        });
        addRow(occupantGrid, QStringLiteral("计划出院"), planned);
    }
    addRow(occupantGrid, QStringLiteral("收治医生"),
           choiceBox(QStringLiteral("szys"), editor_.staffChoices(), true));
    addRow(occupantGrid, QStringLiteral("经管医生"),
           choiceBox(QStringLiteral("jgys"), editor_.staffChoices(), true));
    {
        auto *morning = new QCheckBox(QStringLiteral("是否上午入院"), this);
        morning->setObjectName(QStringLiteral("sfzy"));
        loaders_.append([this, morning] {
            // toggled also fires on setChecked, so without the blocker loading the box would write
            // sfzy back into the record. A null value reads as 0 and shows unchecked.
            const QSignalBlocker quiet(morning);
            morning->setChecked(editor_.value(QStringLiteral("sfzy")).toLongLong() != 0);
        });
        connect(morning, &QCheckBox::toggled, this, [this](bool on) {
            act([&] {
                editor_.setValue(QStringLiteral("sfzy"), on ? 1 : 0);
                return false;
            });
        });
        occupantGrid->addWidget(morning, occupantGrid->rowCount(), 1, 1, 2);
    }
    // Disabling the group disables the boxes inside it as well, including those that are enabled
    // themselves.
    occupantGroup_->setEnabled(occupantGroupEnabled);

    bookedGroup_ = new QGroupBox(QStringLiteral("预约占床患者信息"), this);
    bookedGroup_->setObjectName(QStringLiteral("bookedGroup"));
    auto *bookedGrid = new QGridLayout(bookedGroup_);
    addRow(bookedGrid, QStringLiteral("姓      名"), textBox(QStringLiteral("yybyxm")));
    addRow(bookedGrid, QStringLiteral("性      别"),
           choiceBox(QStringLiteral("yybyxb"), BedEditor::sexChoices(), false),
           choiceBox(QStringLiteral("yybynb"), BedEditor::relationChoices(), false));
    addRow(bookedGrid, QStringLiteral("年    龄"), textBox(QStringLiteral("yybyln")));
    addRow(bookedGrid, QStringLiteral("预约来院"), dateBox(QStringLiteral("yysj")));
    addRow(bookedGrid, QStringLiteral("诊    断"),
           choiceBox(QStringLiteral("yybyzd"), editor_.diagnosisChoices(), true));
    addRow(bookedGrid, QStringLiteral("预约人员"),
           choiceBox(QStringLiteral("yyry"), editor_.staffChoices(), true));

    // box finds widgets by object name and gives null for an unknown one, so this loop has to
    // follow the creation of the boxes and may list just fields that have one.
    for (const char *field :
         {"byxm", "byxb", "ksnb", "byln", "szys", "jgys", "yybyxm", "yybyxb", "yybynb", "yybyln"})
        box(QString::fromLatin1(field))->setStyleSheet(yellow);

    // One entry per button, in display order. The name becomes the object name, and handler is a
    // member function pointer that goes straight to connect.
    const struct {
        const char *name;
        QString caption;
        QString hint;
        void (TtxForm::*handler)();
        bool enabled;
    } buttons[] = {
        {"BitBtn2", QStringLiteral("出 院"), QStringLiteral("办理当前患者出院"), &TtxForm::BitBtn2Click,
         editor_.canDischarge()},
        {"Button9", QStringLiteral("保存"), QStringLiteral("保存当前设置"), &TtxForm::Button9Click, true},
        {"BitBtn9", QStringLiteral("取消入院"), QString(), &TtxForm::BitBtn9Click,
         editor_.canCancelAdmission()},
        {"Button10", QStringLiteral("退出"), QStringLiteral("退出修改"), &TtxForm::Button10Click, true},
        {"Button1", QStringLiteral("清空占床"), QString(), &TtxForm::Button1Click, true},
    };
    auto *buttonRow = new QHBoxLayout;
    for (const auto &button : buttons) {
        auto *push = new QPushButton(button.caption, this);
        push->setObjectName(QString::fromLatin1(button.name));
        push->setToolTip(button.hint);
        // In a QDialog a push button is auto-default unless told otherwise, and Enter in a text
        // box would then press one, perhaps the discharge.
        push->setAutoDefault(false);
        push->setEnabled(button.enabled);
        connect(push, &QPushButton::clicked, this, button.handler);
        buttonRow->addWidget(push);
    }

    auto *historyGroup = new QGroupBox(QStringLiteral("历史"), this);
    historyGroup->setObjectName(QStringLiteral("historyGroup"));
    historyList_ = new QTableWidget(0, 4, historyGroup);
    historyList_->setObjectName(QStringLiteral("historyList"));
    historyList_->setHorizontalHeaderLabels(
        {QStringLiteral("时间"), QStringLiteral("用户"), QStringLiteral("操作"), QStringLiteral("改动")});
    historyList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    historyList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    historyList_->setSelectionMode(QAbstractItemView::SingleSelection);
    historyList_->setWordWrap(false);
    historyList_->verticalHeader()->hide();
    // The height follows the font, with six pixels to spare, so a line of text fits at any font
    // size.
    historyList_->verticalHeader()->setDefaultSectionSize(historyList_->fontMetrics().height() + 6);
    historyList_->horizontalHeader()->setStretchLastSection(true);
    // The last column stretches to the remaining width and long texts are cut with an ellipsis, so
    // no sideways scrolling is offered; the tooltip holds the whole text.
    historyList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    historyList_->setTextElideMode(Qt::ElideRight);
    historyList_->setMinimumWidth(440);
    auto *historyLayout = new QVBoxLayout(historyGroup);
    historyLayout->addWidget(historyList_);

    // The bed's three groups and the buttons on the left, where they always stood; 历史 beside them.
    auto *bedColumn = new QVBoxLayout;
    bedColumn->addWidget(bedGroup_);
    bedColumn->addWidget(occupantGroup_);
    bedColumn->addWidget(bookedGroup_);
    bedColumn->addLayout(buttonRow);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(bedColumn);
    // The stretch factor gives extra window width to the history, while the bed column stays near
    // its natural width.
    layout->addWidget(historyGroup, 1);
}

// Searches the children by object name, which the box helpers set to the field name.
QWidget *TtxForm::box(const QString &field) const {
    return findChild<QWidget *>(field);
}

// closing turns true just when the action finishes and asks for it. An action that throws leaves
// it false, so the window stays open and the boxes are loaded again from what the record now
// holds.
void TtxForm::act(const std::function<bool()> &action) {
    bool closing = false;
    guarded(prompter_, [&] { closing = action(); });
    if (closing)
        accept();
    else
        loadBoxes();
}

QWidget *TtxForm::textBox(const QString &field, bool readOnly) {
    auto *edit = new QLineEdit(this);
    edit->setObjectName(field);
    edit->setReadOnly(readOnly);
    // The validator is a child of the line edit and is deleted with it.
    if (isAgeField(field))
        edit->setValidator(new AgeValidator(edit));
    loaders_.append([this, edit, field] {
        const QSignalBlocker quiet(edit);
        edit->setText(editor_.text(field));
    });
    // textEdited reports typing but not setText. Text made of blanks alone is stored as null;
    // other text is stored as typed, with its outer blanks. The boxes are not reloaded here, since
    // setText would move the cursor.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &typed) {
        // The record takes the text as it is typed, as the bound boxes do; the box keeps its cursor.
        guarded(prompter_,
                [&] { editor_.setValue(field, typed.trimmed().isEmpty() ? QVariant() : QVariant(typed)); });
    });
    return edit;
}

QWidget *TtxForm::choiceBox(const QString &field, const QStringList &items, bool editable, bool readOnly) {
    auto *choice = new QComboBox(this);
    choice->setObjectName(field);
    choice->addItems(items);
    choice->setEditable(editable);
    // A read-only pick list shows its value but offers no choice.
    if (readOnly)
        choice->setEnabled(false);
    loaders_.append([this, choice, field] {
        const QSignalBlocker quiet(choice);
        const QString stored = editor_.text(field);
        if (choice->isEditable()) {
            // Order matters: setting the index to -1 clears the edit text, so the stored text has
            // to be put in afterwards. It need not be in the list.
            choice->setCurrentIndex(-1);
            choice->setEditText(stored);
            return;
        }
        int index = choice->findText(stored);
        // A stored value outside the list is shown as it is.
        if (index < 0 && !stored.isEmpty()) {
            // With two items and an unknown stored value, findText gives -1, the value is added as
            // the third item and index becomes 2. It stays in the list, so the next load finds it.
            // An empty value that is not listed keeps -1 and shows no selection.
            choice->addItem(stored);
            index = choice->count() - 1;
        }
        choice->setCurrentIndex(index);
    });
    // An empty choice is stored as null and not as an empty string.
    const auto store = [this, field](const QString &chosen) {
        guarded(prompter_,
                [&] { editor_.setValue(field, chosen.isEmpty() ? QVariant() : QVariant(chosen)); });
    };
    // An editable box stores on every change of its text, whether typed or picked. A fixed list
    // uses textActivated, which fires on a user's choice and not on setCurrentIndex.
    if (editable)
        connect(choice, &QComboBox::editTextChanged, this, store);
    else
        connect(choice, &QComboBox::textActivated, this, store);
    return choice;
}

QWidget *TtxForm::dateBox(const QString &field, bool readOnly) {
    auto *date = new DateField(this);
    date->setObjectName(field);
    loaders_.append([this, date, field] {
        const QSignalBlocker quiet(date);
        // A null value converts to an invalid date, which is also what an emptied field gives back
        // below.
        date->setDate(editor_.value(field).toDate());
    });
    if (readOnly) {
        date->setReadOnly(true);
        // Read-only still leaves the calendar button as a way to pick a date, so it is disabled
        // separately if it is found.
        if (auto *calendarButton = date->findChild<QWidget *>(QStringLiteral("calendarButton")))
            calendarButton->setEnabled(false);
        // Returns before the connection below, so a read-only date, such as rysj, is not written
        // back from its box.
        return date;
    }
    connect(date, &DateField::dateCommitted, this, [this, date, field] {
        // An invalid date, as from an emptied box, is stored as null.
        const QDate chosen = date->date();
        guarded(prompter_,
                [&] { editor_.setValue(field, chosen.isValid() ? QVariant(chosen) : QVariant()); });
    });
    return date;
}

void TtxForm::loadBoxes() {
    for (const auto &load : loaders_)
        load();
}

void TtxForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Qt sends a show event again when a hidden window reappears. Running FormShow and the loaders
    // a second time is prevented by the flag, which is set before the work starts.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Must come before loadBoxes, so that the boxes show the record as FormShow leaves it.
    guarded(prompter_, [this] { editor_.FormShow(); });
    loadBoxes();
    loadHistory();
}

void TtxForm::loadHistory() {
    QVector<TrailRow> rows;
    // If reading fails, rows stays empty and the table shows no lines, while the rest of the
    // window remains usable.
    guarded(prompter_, [&] { rows = editor_.history(); });
    historyList_->setRowCount(static_cast<int>(rows.size()));
    for (int line = 0; line < rows.size(); ++line) {
        const TrailRow &row = rows[line];
        const QString changes = trailChangesText(row.action, row.changes);
        // The cells must match the order of the four headers set in the constructor; column 3 is
        // the text of the changes.
        const QStringList cells{row.time.toString(QStringLiteral("yyyy-MM-dd HH:mm")), trailUserText(row),
                                trailActionName(row.action), changes};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setToolTip(column == 3 ? changes : cells[column]);
            historyList_->setItem(line, column, item);
        }
    }
    // Time, user and action as wide as they need; the changes take the rest, whole in their tooltip.
    for (int column = 0; column < 3; ++column)
        historyList_->resizeColumnToContents(column);
}

// The editor does the work and its result decides whether the window closes; the three handlers
// below that use act follow the same pattern.
void TtxForm::BitBtn2Click() {
    act([this] { return editor_.BitBtn2Click(); });
}

void TtxForm::Button9Click() {
    act([this] { return editor_.Button9Click(); });
}

void TtxForm::BitBtn9Click() {
    act([this] { return editor_.BitBtn9Click(); });
}

void TtxForm::Button10Click() {
    // Leaves without calling the editor. Every closing button ends in accept, so the dialog's
    // result does not tell a save from an exit.
    accept();
}

void TtxForm::Button1Click() {
    act([this] { return editor_.Button1Click(); });
}

void DialogBedEditorRunner::runBedEditor(BedEditor &editor, const QString &caption,
                                         bool occupantGroupEnabled) {
    // The dialog lives on the stack and exec blocks until it closes, so editor just has to stay
    // valid for this call. The result of exec is not used; what happened has to be read from the
    // editor.
    TtxForm dialog(editor, prompter_, caption, occupantGroupEnabled, parent_);
    dialog.exec();
}
