// Booking tab.
#include "booking/gui/booking_tab.h"

#include "booking/booking_list.h"
#include "common/error_guard.h"
#include "common/key_filter.h"
#include "common/ward_context.h"
#include "db/dataset.h"
#include "db/gui/field_binding.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds the booking form: filter buttons, fields bound to the booking dataset, and a row of
// action buttons. The constructor creates and names the widgets, fills the fixed choice lists,
// binds the fields and only then lays everything out. Field edits travel through FieldBinding,
// while the filter, add, delete and save handlers call BookingList inside guarded, so an error
// ends as a message. The diagnosis choices are loaded from the ward context whenever the tab is
// shown.
const QString yellow = QStringLiteral("background-color: #FFFF00;");

// Returns the pointer it was given with its type kept, so a widget can be created, named and
// assigned in one statement. required only colours the background; no check of the input follows
// from it here.
template <typename T> T *named(T *widget, const QString &name, bool required = false) {
    widget->setObjectName(name);
    if (required)
        widget->setStyleSheet(yellow);
    return widget;
}

} // namespace

BookingTab::BookingTab(BookingList &bookings, Prompter &prompter, const WardContext &ward, QWidget *parent)
    : QWidget(parent), bookings_(bookings), prompter_(prompter), ward_(ward) {
    setObjectName(QStringLiteral("TabSheet1"));
    Dataset &tovan = bookings_.bookings();

    // Kind of person shown.
    RadioButton1 = named(new QRadioButton(QStringLiteral("全部显示"), this), QStringLiteral("RadioButton1"));
    RadioButton2 = named(new QRadioButton(QStringLiteral("普通人员"), this), QStringLiteral("RadioButton2"));
    RadioButton3 = named(new QRadioButton(QStringLiteral("特殊人员"), this), QStringLiteral("RadioButton3"));
    // This runs no filter: the handlers listen to clicked, which setChecked does not emit. The
    // mark therefore has to agree with the filter the booking list starts with.
    RadioButton2->setChecked(true);
    auto *filters = new QGroupBox(this);
    auto *filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(12, 4, 12, 4);
    for (QRadioButton *button : {RadioButton1, RadioButton2, RadioButton3}) {
        // The layout belongs to the group box, so adding a button makes the box its parent. Radio
        // buttons with the same parent exclude one another.
        filterRow->addWidget(button);
        filterRow->addStretch();
    }
    connect(RadioButton1, &QRadioButton::clicked, this, &BookingTab::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &BookingTab::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &BookingTab::RadioButton3Click);

    // Fields of the current booking.
    yydjBox = named(new QComboBox(this), QStringLiteral("yydjBox"), true);
    byxmEdit = named(new QLineEdit(this), QStringLiteral("byxmEdit"), true);
    byxbBox = named(new QComboBox(this), QStringLiteral("byxbBox"), true);
    bydh1Edit = named(new QLineEdit(this), QStringLiteral("bydh1Edit"));
    yyryEdit = named(new QLineEdit(this), QStringLiteral("yyryEdit"));
    byzd1Box = named(new QComboBox(this), QStringLiteral("byzd1Box"));
    byzd2Box = named(new QComboBox(this), QStringLiteral("byzd2Box"));
    sfhmdBox = named(new QComboBox(this), QStringLiteral("sfhmdBox"), true);
    yybynbBox = named(new QComboBox(this), QStringLiteral("yybynbBox"), true);
    bylEdit = named(new QLineEdit(this), QStringLiteral("bylEdit"));
    bydh2Edit = named(new QLineEdit(this), QStringLiteral("bydh2Edit"));
    yyrgxBox = named(new QComboBox(this), QStringLiteral("yyrgxBox"));
    yyrydhEdit = named(new QLineEdit(this), QStringLiteral("yyrydhEdit"));
    djryxmEdit = named(new QLineEdit(this), QStringLiteral("djryxmEdit"));
    smEdit = named(new QPlainTextEdit(this), QStringLiteral("smEdit"));
    smEdit->setFixedHeight(3 * fontMetrics().lineSpacing() + 12);
    // Tab leaves the remark for the next control instead of inserting a tab character.
    smEdit->setTabChangesFocus(true);

    byxbBox->addItems({QStringLiteral("男"), QStringLiteral("女")});
    yybynbBox->addItems({QStringLiteral("地方"), QStringLiteral("部队")});
    yyrgxBox->addItems({QStringLiteral("夫妻"), QStringLiteral("兄弟"), QStringLiteral("兄妹"),
                        QStringLiteral("子女"), QStringLiteral("父母"), QStringLiteral("祖孙"),
                        QStringLiteral("妯娌"), QStringLiteral("表兄")});

    // Each pair joins a shown text to a field value. The values are strings, and the smaller
    // number is the more urgent: 特急 goes with "1", 普通 with "3".
    FieldBinding::bind(yydjBox, tovan, QStringLiteral("yydj"), prompter_,
                       {{QStringLiteral("普通"), QStringLiteral("3")},
                        {QStringLiteral("急"), QStringLiteral("2")},
                        {QStringLiteral("特急"), QStringLiteral("1")}});
    FieldBinding::bind(byxmEdit, tovan, QStringLiteral("byxm"), prompter_);
    FieldBinding::bind(byxbBox, tovan, QStringLiteral("byxb"), prompter_);
    FieldBinding::bind(bydh1Edit, tovan, QStringLiteral("bydh1"), prompter_);
    FieldBinding::bind(yyryEdit, tovan, QStringLiteral("yyry"), prompter_);
    // Both diagnosis boxes are bound without any choices; TabSheet1Show fills them later.
    FieldBinding::bind(byzd1Box, tovan, QStringLiteral("byzd1"), prompter_);
    FieldBinding::bind(byzd2Box, tovan, QStringLiteral("byzd2"), prompter_);
    // Here the paired values are booleans, so the two texts stand for false and true in the field.
    FieldBinding::bind(sfhmdBox, tovan, QStringLiteral("sfhmd"), prompter_,
                       {{QStringLiteral("普通人员"), false}, {QStringLiteral("特殊人员"), true}});
    FieldBinding::bind(yybynbBox, tovan, QStringLiteral("yybynb"), prompter_);
    FieldBinding::bind(bylEdit, tovan, QStringLiteral("byl"), prompter_);
    FieldBinding::bind(bydh2Edit, tovan, QStringLiteral("bydh2"), prompter_);
    FieldBinding::bind(yyrgxBox, tovan, QStringLiteral("yyrgx"), prompter_);
    FieldBinding::bind(yyrydhEdit, tovan, QStringLiteral("yyrydh"), prompter_);
    FieldBinding::bind(djryxmEdit, tovan, QStringLiteral("djryxm"), prompter_);
    FieldBinding::bind(smEdit, tovan, QStringLiteral("sm"), prompter_);

    // Phone keys only in the phone numbers and the age (DBEditEh4KeyPress).
    KeyFilter *phoneKeys = KeyFilter::phoneKeys(this);
    for (QLineEdit *edit : {bydh1Edit, bydh2Edit, bylEdit, yyrydhEdit})
        edit->installEventFilter(phoneKeys);
    // The age is a number: whatever reaches its box (pasted text too) keeps only its digits, at most
    // three, so the field never gets text it cannot store.
    bylEdit->setValidator(new DigitsValidator(3, bylEdit));

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(9);
    // column counts label and control pairs, each taking three grid columns. Pair 0 uses grid
    // columns 0 and 1, pair 1 uses 3 and 4, and column 2 is left free as the gap between them.
    const auto addRow = [&](int row, int column, const QString &label, QWidget *control) {
        auto *caption = new QLabel(label, this);
        caption->setBuddy(control);
        fields->addWidget(caption, row, column * 3, Qt::AlignRight | Qt::AlignVCenter);
        fields->addWidget(control, row, column * 3 + 1);
    };
    addRow(0, 0, QStringLiteral("病情等级"), yydjBox);
    addRow(1, 0, QStringLiteral("姓       名"), byxmEdit);
    addRow(2, 0, QStringLiteral("性       别"), byxbBox);
    addRow(3, 0, QStringLiteral("手      机 "), bydh1Edit);
    addRow(4, 0, QStringLiteral("联 系 人"), yyryEdit);
    addRow(5, 0, QStringLiteral("诊 断  一"), byzd1Box);
    addRow(6, 0, QStringLiteral("诊  断  二"), byzd2Box);
    addRow(0, 1, QStringLiteral("特殊人员"), sfhmdBox);
    addRow(1, 1, QStringLiteral("病员类别"), yybynbBox);
    addRow(2, 1, QStringLiteral("年龄(岁)"), bylEdit);
    addRow(3, 1, QStringLiteral("家庭电话"), bydh2Edit);
    addRow(4, 1, QStringLiteral("关      系"), yyrgxBox);
    addRow(5, 1, QStringLiteral("电      话"), yyrydhEdit);
    addRow(6, 1, QStringLiteral("登记人员"), djryxmEdit);
    fields->setColumnMinimumWidth(2, 24);
    // Only the two control columns stretch, so extra width goes to the inputs and not to the
    // captions.
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(4, 1);
    auto *remarkLabel = new QLabel(QStringLiteral("     备        注"), this);
    remarkLabel->setBuddy(smEdit);
    fields->addWidget(remarkLabel, 7, 0, Qt::AlignRight | Qt::AlignTop);
    // The remark spans grid columns 1 to 4, across the gap and the second pair's caption.
    fields->addWidget(smEdit, 7, 1, 1, 4);

    // Buttons.
    Button1 = named(new QPushButton(QStringLiteral("添加既往"), this), QStringLiteral("Button1"));
    BitBtn8 = named(new QPushButton(QStringLiteral("添  加"), this), QStringLiteral("BitBtn8"));
    BitBtn9 = named(new QPushButton(QStringLiteral("删  除"), this), QStringLiteral("BitBtn9"));
    BitBtn10 = named(new QPushButton(QStringLiteral("保  存"), this), QStringLiteral("BitBtn10"));
    BitBtn4 = named(new QPushButton(QStringLiteral("刷  新"), this), QStringLiteral("BitBtn4"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    for (QPushButton *button : {Button1, BitBtn8, BitBtn9, BitBtn10, BitBtn4}) {
        button->setMinimumHeight(30);
        // Inside a dialog, push buttons are auto-default, and Enter in a field could then press
        // one of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(BitBtn8, &QPushButton::clicked, this, &BookingTab::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &BookingTab::BitBtn9Click);
    connect(BitBtn10, &QPushButton::clicked, this, &BookingTab::BitBtn10Click);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(filters);
    layout->addLayout(fields);
    // The stretch takes the spare height, which keeps the buttons at the bottom edge.
    layout->addStretch();
    layout->addLayout(buttons);
}

// Qt also sends this event when a minimised window is restored, so the refill has to be harmless
// when repeated.
void BookingTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    TabSheet1Show();
}

// Replaces the choices of both diagnosis boxes while keeping the text each one shows, since that
// text belongs to the current booking and not to the list.
void BookingTab::TabSheet1Show() {
    const QStringList diagnoses = WardContext::entries(ward_.diagnoses);
    for (QComboBox *box : {byzd1Box, byzd2Box}) {
        const QString shown = box->currentText();
        // Clearing and refilling change the box's current text. With its signals blocked, nothing
        // connected to the box takes that for an edit of the booking.
        box->blockSignals(true);
        box->clear();
        box->addItems(diagnoses);
        // Adding items to an empty box makes the first one current. Without this line an editable
        // box would show the first diagnosis even for a booking that has none; the restored text
        // need not be in the new list.
        box->setEditText(shown);
        box->blockSignals(false);
    }
}

// clicked also arrives when the button is already checked, so clicking it again applies the filter
// again. The same holds for the two handlers below.
void BookingTab::RadioButton1Click() {
    guarded(prompter_, [this] { bookings_.applyFilter(BookingFilter::All); });
}

void BookingTab::RadioButton2Click() {
    guarded(prompter_, [this] { bookings_.applyFilter(BookingFilter::Normal); });
}

void BookingTab::RadioButton3Click() {
    guarded(prompter_, [this] { bookings_.applyFilter(BookingFilter::Special); });
}

// The focus moves to the name only when add() ended without an error. Selecting the whole text
// lets typing replace whatever the name field shows.
void BookingTab::BitBtn8Click() {
    if (guarded(prompter_, [this] { bookings_.add(); })) {
        byxmEdit->setFocus();
        byxmEdit->selectAll();
    }
}

// No step depends on the outcome, so the result of guarded is dropped and the focus is left alone,
// unlike after adding.
void BookingTab::BitBtn9Click() {
    guarded(prompter_, [this] { bookings_.remove(); });
}

void BookingTab::BitBtn10Click() {
    guarded(prompter_, [this] { bookings_.save(); });
}
