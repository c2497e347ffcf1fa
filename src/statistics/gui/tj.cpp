// The work statistics window.
#include "statistics/gui/tj.h"

#include "common/clock.h"
#include "common/error_guard.h"
#include "common/gui/column_footer.h"
#include "common/gui/date_field.h"
#include "common/gui/fonts.h"
#include "common/ward_context.h"
#include "db/data.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Computes the department's work statistics for a date range and shows them in a four-column grid
// with a totals footer and a print preview. Button1Click reads the two pickers, and showResult
// hands the outcome to result_, the model and the footer in one go. Once a computation has
// succeeded, printing uses result_ and the dates stored with it, so moving a picker afterwards
// does not alter the printed title. The first show presets the dates, and done closes a data set
// before the dialog ends.
const int designWidths[] = {168, 80, 80, 80};

} // namespace

// The result rows as the grid's four columns, every cell centred.
class TtjForm::Model : public QAbstractTableModel {
public:
    explicit Model(QObject *parent) : QAbstractTableModel(parent) {}

    void setRows(const QVector<WorkStatisticsRow> &rows) {
        // The row count can change with a new result, so the swap sits between the reset calls;
        // without them the view would go on using indexes of the old rows.
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override {
        // Qt asks for children of cells too. A flat table answers 0 for a valid parent, so that
        // only the root has rows.
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= rows_.size())
            return {};
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return {};
        const WorkStatisticsRow &row = rows_[index.row()];
        switch (index.column()) {
        case 0:
            return row.xm;
        case 1:
            return row.sz;
        case 2:
            return row.jg;
        default:
            return row.hj;
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Vertical headers get no text, and the range check also protects the lookup in the four
        // titles below.
        if (orientation != Qt::Horizontal || section < 0 || section > 3)
            return {};
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return {};
        static const QString titles[] = {QStringLiteral("姓名"), QStringLiteral("收治人数"),
                                         QStringLiteral("经治人数"), QStringLiteral("合计")};
        return titles[section];
    }

private:
    QVector<WorkStatisticsRow> rows_;
};

TtjForm::TtjForm(Tdata1 &data1, const WardContext &ward, Prompter &prompter, QWidget *parent)
    : QDialog(parent), data1_(data1), ward_(ward), prompter_(prompter) {
    setObjectName(QStringLiteral("tjForm"));
    setWindowTitle(QStringLiteral("工作统计"));
    setFont(uiFont(QStringLiteral("Tahoma"), 14));
    setFixedSize(640, 480);

    // setModel does not take ownership, so the form is the model's parent and deletes it.
    model_ = new Model(this);
    DBGridEh2 = new QTableView(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setModel(model_);
    DBGridEh2->setFont(uiFont(QStringLiteral("Tahoma"), 14));
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh2->verticalHeader()->setVisible(false);
    DBGridEh2->verticalHeader()->setDefaultSectionSize(DBGridEh2->fontMetrics().height() + 6);
    DBGridEh2->horizontalHeader()->setHighlightSections(false);
    DBGridEh2->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGridEh2->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGridEh2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A permanently shown scroll bar keeps the viewport width the same for short and long results,
    // so the widths from fitColumns still fit when a new result has more rows.
    DBGridEh2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGridEh2->setWordWrap(false);

    footer_ = new ColumnFooter(DBGridEh2, QColor(0x00, 0xFF, 0xFF), this);
    footer_->setObjectName(QStringLiteral("DBGridEh2Footer"));
    footer_->setFont(DBGridEh2->font());

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setFixedHeight(41);
    Button1 = new QPushButton(QStringLiteral("统  计"), bar);
    Button1->setObjectName(QStringLiteral("Button1"));
    DateTimePicker1 = new DateField(bar);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setToolTip(QStringLiteral("起始时间"));
    DateTimePicker2 = new DateField(bar);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setToolTip(QStringLiteral("终止时间"));
    Button2 = new QPushButton(QStringLiteral("打  印"), bar);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (DateField *picker : {DateTimePicker1, DateTimePicker2}) {
        picker->setFont(uiFont(QStringLiteral("Tahoma"), 14));
        picker->setFixedWidth(130);
    }
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 6);
    barLayout->setSpacing(12);
    barLayout->addWidget(Button1);
    barLayout->addWidget(DateTimePicker1);
    barLayout->addWidget(DateTimePicker2);
    barLayout->addStretch();
    barLayout->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DBGridEh2);
    layout->addWidget(footer_);
    layout->addWidget(bar);

    connect(Button1, &QPushButton::clicked, this, &TtjForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TtjForm::Button2Click);
    // Needs model_ and footer_ to exist, hence last. It gives the footer its texts before the
    // first computation.
    showResult({});
}

TtjForm::~TtjForm() = default;

void TtjForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A show event comes again whenever the window is hidden and shown; the flag keeps the dates
    // the user has picked since. The columns are refitted each time, because the viewport has its
    // real width only once the window is laid out.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
    fitColumns();
}

void TtjForm::FormShow() {
    const QDate today = Clock::current().today();
    DateTimePicker2->setDate(today);
    // The range starts 30 days back, not a calendar month: on 31 March it begins on 1 March.
    DateTimePicker1->setDate(today.addDays(-30));
}

void TtjForm::Button1Click() {
    const QDate from = DateTimePicker1->date();
    const QDate to = DateTimePicker2->date();
    guarded(prompter_, [&] {
        // The result replaces the shown one only once it has been read in full.
        showResult(computeWorkStatistics(data1_.jb, ward_.deptCode, from, to));
        // Reached only when the computation and the display succeeded. After an error the old rows
        // and their old dates stay together, so a printout still carries the right period.
        resultFrom_ = from;
        resultTo_ = to;
    });
}

WorkStatisticsPrintout TtjForm::printout() const {
    // Until a computation has succeeded the stored dates are invalid, and the title falls back to
    // what the pickers show.
    return {workStatisticsTitle(resultFrom_.isValid() ? resultFrom_ : DateTimePicker1->date(),
                                resultTo_.isValid() ? resultTo_ : DateTimePicker2->date(), ward_.deptName),
            ward_.unitName, result_};
}

void TtjForm::Button2Click() {
    QPrinter printer(QPrinter::HighResolution);
    setWorkStatisticsPage(printer);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintDBGridEh1"));
    preview.setWindowTitle(QStringLiteral("打印预览"));
    // Large enough to read the page; the preview's own size shows a page the size of a stamp.
    if (const QWidget *main = window()->parentWidget())
        preview.resize(main->size().expandedTo(QSize(900, 700)));
    else
        preview.resize(900, 700);
    // Taken once, because the preview may request painting repeatedly, for instance after a change
    // of page layout. The lambda holds a reference, which stays valid since exec returns only when
    // the preview is closed.
    const WorkStatisticsPrintout document = printout();
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&document](QPrinter *target) { printWorkStatistics(*target, document); });
    preview.exec();
}

void TtjForm::FormClose() {
    data1_.ccrygl.close();
}

// Accepting, rejecting and closing the window through its frame all pass through here, so the data
// set is closed whichever way the dialog ends.
void TtjForm::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TtjForm::showResult(const WorkStatistics &statistics) {
    result_ = statistics;
    model_->setRows(statistics.rows);
    // The last cell holds a unit, not a sum; only the two middle columns are totalled.
    footer_->setTexts({QStringLiteral("合计"), QString::number(statistics.szTotal),
                       QString::number(statistics.jgTotal), QStringLiteral("人")});
}

void TtjForm::fitColumns() {
    // The design widths, scaled so the four columns fill the grid.
    const int available = DBGridEh2->viewport()->width();
    int designTotal = 0;
    for (int w : designWidths)
        designTotal += w;
    int used = 0;
    for (int column = 0; column < 4; ++column) {
        // Integer division drops fractions, so the last column takes what is left and no gap
        // remains. With 622 pixels and a design total of 408, the first three get 256, 121 and
        // 121, and the last gets 124 instead of 121.
        const int width = column == 3 ? available - used : designWidths[column] * available / designTotal;
        DBGridEh2->setColumnWidth(column, width);
        used += width;
    }
}
