// Returning-patient search dialog.
#include "patients/gui/jw.h"

#include "common/error_guard.h"
#include "common/gui/fonts.h"
#include "common/gui/program_icon.h"
#include "common/key_filter.h"
#include "db/data.h"
#include "db/dataset_model.h"
#include "patients/jpeg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Record columns of the grid, with their design widths.
const struct {
    // The order of the entries is the column order of the grid, and RecordGridModel refers to
    // columns by that number: byxb is column 1 and bynl column 2. Field names are read as Latin-1
    // and titles as UTF-8, so Chinese text belongs in title alone.
    const char *field;
    const char *title;
    int width;
} gridColumns[] = { // the birthday is wider than the design's 80 pixels so the whole date fits
    {"byxm", "姓名", 88},  {"byxb", "性别", 41},     {"bynl", "年龄", 34},   {"bycsny", "生日", 96},
    {"byjg", "籍贯", 56},  {"id", "ID号", 110},      {"bysj1", "电话", 110}, {"byjtzz", "家庭住址", 117},
    {"ryzd", "诊断", 146}, {"byjtlxr", "联系人", 58}};

// Grid model that centres sex and age.
class RecordGridModel : public DatasetModel {
public:
    using DatasetModel::DatasetModel;
    // Answers the alignment role itself for columns 1 and 2 and leaves other roles and columns to
    // the base model. The numbers are positions in gridColumns, so an entry put in ahead of byxb
    // or bynl needs them changed here too.
    QVariant data(const QModelIndex &index, int role) const override {
        if (role == Qt::TextAlignmentRole && (index.column() == 1 || index.column() == 2))
            return int(Qt::AlignCenter);
        return DatasetModel::data(index, role);
    }
};

// Keeps the order of gridColumns, so that section n of the view shows gridColumns[n]. The
// constructor relies on this when it sets the widths.
QVector<DatasetModel::ColumnSpec> columnSpecs() {
    QVector<DatasetModel::ColumnSpec> specs;
    for (const auto &column : gridColumns)
        specs.append({QString::fromLatin1(column.field), QString::fromUtf8(column.title), false});
    return specs;
}

// Letters typed into the boxes become capitals.
void typeCapitals(QLineEdit *box) {
    // textEdited is emitted for the user's edits and not for setText, so the rewrite below does
    // not call this handler again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the cursor to the end, which would disturb typing in the middle of a
            // text. With "b" typed between the letters of "AC" the box holds "AbC" and the cursor
            // is at 2; after the rewrite to "ABC" it goes back to 2.
            const int cursor = box->cursorPosition();
            box->setText(upper);
            box->setCursorPosition(cursor);
        }
    });
}

} // namespace

TjwForm::TjwForm(Tdata1 &dataModule, Prompter &prompter, const WardContext &ward,
                 RecordDialogRunner &recordDialog, const QString &entryMode, QWidget *parent)
    : QDialog(parent), data_(dataModule), prompter_(prompter),
      search_(dataModule, prompter, ward, recordDialog, entryMode) {
    setObjectName(QStringLiteral("jwForm"));
    setWindowTitle(QStringLiteral("既往患者选择"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(uiFont(QStringLiteral("Tahoma"), 13));
    setFixedSize(877, 563);
    search_.FormCreate();

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(126, 165);
    Image2->setScaledContents(true);
    Image2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A hidden photo keeps its place, so the grid does not move under the pointer.
    QSizePolicy keepPlace = Image2->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    Image2->setSizePolicy(keepPlace);
    // Before the first preview the area shows the program's own picture.
    Image2->setPixmap(programPixmap(126, devicePixelRatioF()));
    // The data module calls this with the photo to preview. A record without a photo hides the
    // label instead of bringing back the program's picture, and the next record with one shows it
    // again. The lambda holds this, so it must not stay registered longer than the dialog lives.
    data_.setPhotoPreviewTarget([this](const QByteArray &jpeg, bool hasPhoto) {
        if (!hasPhoto) {
            Image2->hide();
            return;
        }
        const QImage picture = decodeJpeg(jpeg);
        Image2->setPixmap(QPixmap::fromImage(picture));
        Image2->show();
    });

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    // Small letters are in the list as well, because typeCapitals changes them only after they
    // have entered the box. The name box Edit1 gets no key filter.
    Edit2->installEventFilter(
        new KeyFilter(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), this));
    Edit3->installEventFilter(KeyFilter::phoneKeys(this));
    for (QLineEdit *box : {Edit2, Edit1, Edit3})
        typeCapitals(box);

    auto *searches = new QGridLayout;
    searches->setHorizontalSpacing(8);
    searches->setVerticalSpacing(4);
    // Each search takes two grid columns: the box in column * 2 and its button in the one after,
    // with the label across both in the row above. Search 2 thus has its box in column 4 and its
    // button in column 5. The box columns alone stretch, so the buttons keep their width.
    const auto addSearch = [&](int column, const QString &label, QLineEdit *box, const QString &buttonName,
                               void (TjwForm::*handler)()) {
        searches->addWidget(new QLabel(label, this), 0, column * 2, 1, 2);
        searches->addWidget(box, 1, column * 2);
        auto *go = new QPushButton(QStringLiteral("Go"), this);
        go->setObjectName(buttonName);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a search
        // box would then click one of them. The buttons at the bottom are set the same way.
        go->setAutoDefault(false);
        go->setFixedWidth(44);
        connect(go, &QPushButton::clicked, this, handler);
        searches->addWidget(go, 1, column * 2 + 1);
        searches->setColumnStretch(column * 2, 1);
    };
    addSearch(0, QStringLiteral("按拼音词头查询"), Edit2, QStringLiteral("SpeedButton1"),
              &TjwForm::SpeedButton1Click);
    addSearch(1, QStringLiteral("按中文姓名查询"), Edit1, QStringLiteral("SpeedButton2"),
              &TjwForm::SpeedButton2Click);
    addSearch(2, QStringLiteral("按ID号查询"), Edit3, QStringLiteral("SpeedButton3"),
              &TjwForm::SpeedButton3Click);

    auto *strip = new QHBoxLayout;
    strip->setSpacing(18);
    strip->addWidget(Image2);
    auto *searchColumn = new QVBoxLayout;
    searchColumn->addStretch();
    searchColumn->addLayout(searches);
    searchColumn->addStretch();
    strip->addLayout(searchColumn, 1);

    model_ = new RecordGridModel(data_.grzl, columnSpecs(), this);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The steps below depend on this one: column widths can be set only for sections that exist,
    // and setModel gives the view a new selection model, so a connection to an earlier one would
    // be lost.
    DBGridEh1->setModel(model_);
    DBGridEh1->setFont(uiFont(QStringLiteral("Tahoma"), 15));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The row height comes from the view's font, so the font has to be set before this.
    DBGridEh1->verticalHeader()->setDefaultSectionSize(DBGridEh1->fontMetrics().height() + 6);
    for (int column = 0; column < int(std::size(gridColumns)); ++column)
        DBGridEh1->setColumnWidth(column, gridColumns[column].width);
    // Keeps the dataset's current record on the row the user selects. The comparison with
    // currentIndex skips the move when the dataset already stands there, as it does when the reset
    // handler below selects a row.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && current.row() != data_.grzl.currentIndex())
                    guarded(prompter_, [&] { data_.grzl.moveTo(current.row()); });
            });
    // A reset clears the view's selection, so the dataset's current row is selected again. This is
    // connected after setModel, so it runs after the view's own reset handling. A closed dataset
    // counts as row -1, and nothing is selected.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        const int row = data_.grzl.isOpen() ? data_.grzl.currentIndex() : -1;
        if (row >= 0)
            DBGridEh1->selectRow(row);
    });
    // The first press of the double click has already made the row current, so the dataset stands
    // on that record when btn2Click picks.
    connect(DBGridEh1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            btn2Click();
    });

    auto *browse = new QPushButton(QStringLiteral("浏览"), this);
    browse->setObjectName(QStringLiteral("Button2"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btn2"));
    auto *giveUp = new QPushButton(QStringLiteral("放弃"), this);
    giveUp->setObjectName(QStringLiteral("btn3"));
    connect(browse, &QPushButton::clicked, this, &TjwForm::Button2Click);
    connect(ok, &QPushButton::clicked, this, &TjwForm::btn2Click);
    connect(giveUp, &QPushButton::clicked, this, &TjwForm::btn3Click);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    for (QPushButton *button : {browse, ok, giveUp}) {
        button->setAutoDefault(false);
        button->setMinimumSize(100, 30);
        bar->addWidget(button);
        bar->addSpacing(24);
    }
    bar->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(strip);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(bar);
}

// Takes back the callback that holds this. The data module is only referenced here and can outlive
// the dialog, and a later preview would otherwise reach a destroyed label.
TjwForm::~TjwForm() {
    data_.setPhotoPreviewTarget(nullptr);
}

// Shared by the three search buttons, which differ in the key and the box. searched starts as
// true, so the focus returns to the box only when search() itself answers false; a search that
// ends in an exception leaves the focus alone.
void TjwForm::runSearch(ReturningSearch::By by, QLineEdit *box) {
    bool searched = true;
    guarded(prompter_, [&] { searched = search_.search(by, box->text()); });
    if (!searched)
        box->setFocus();
}

void TjwForm::SpeedButton1Click() {
    runSearch(ReturningSearch::By::Initials, Edit2);
}
void TjwForm::SpeedButton2Click() {
    runSearch(ReturningSearch::By::Name, Edit1);
}
void TjwForm::SpeedButton3Click() {
    runSearch(ReturningSearch::By::IdNumber, Edit3);
}

void TjwForm::Button2Click() {
    guarded(prompter_, [this] { search_.Button2Click(); });
}

void TjwForm::btn2Click() {
    // With no record in the list there is nothing to pick, and the dialog stays open.
    if (search_.pick())
        accept();
}

void TjwForm::btn3Click() {
    search_.btn3Click();
    reject();
}

// accept(), reject(), Escape and the title bar's close button all end here, so this is the one
// place for FormClose. closed_ is set before the call, so a second done(), even one arriving while
// FormClose runs, does not repeat it.
void TjwForm::done(int result) {
    if (!closed_) {
        closed_ = true;
        guarded(prompter_, [this] { search_.FormClose(); });
    }
    QDialog::done(result);
}

// exec() blocks until the dialog is done, and its return code is not used: the caller learns the
// outcome from the pick alone. TjwForm::result() hides QDialog::result() and returns a reference
// into the dialog, which is copied into the return value before the dialog is destroyed.
ReturningPick DialogSearchRunner::runReturningSearch(const QString &entryMode, const QString &caption) {
    TjwForm dialog(data_, prompter_, ward_, recordDialog_, entryMode, parent_);
    dialog.setWindowTitle(caption);
    dialog.exec();
    return dialog.result();
}
