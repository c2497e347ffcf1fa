// The work statistics window TtjForm "工作统计": the per-doctor counts of a period in the grid DBGridEh2
// with its cyan footer, the two date pickers, "统  计" and "打  印" (print preview of the printout).
#pragma once

#include "statistics/statistics_printout.h"

#include <QDialog>

class ColumnFooter;
class DateField;
class Prompter;
class QPushButton;
class QTableView;
class Tdata1;
struct WardContext;

class TtjForm : public QDialog {
    Q_OBJECT

public:
    TtjForm(Tdata1 &data1, const WardContext &ward, Prompter &prompter, QWidget *parent = nullptr);
    ~TtjForm() override;

    // Presets the period: today minus 30 days to today.
    void FormShow();
    // "统  计": computes the period's counts; on an error the grid keeps the previous result.
    void Button1Click();
    // "打  印": the print preview of the printout.
    void Button2Click();
    // Closing closes the data module's stays dataset.
    void FormClose();

    // What the printout of the shown result holds.
    WorkStatisticsPrintout printout() const;

    QTableView *grid() const { return DBGridEh2; }
    ColumnFooter *footer() const { return footer_; }
    DateField *startPicker() const { return DateTimePicker1; }
    DateField *endPicker() const { return DateTimePicker2; }
    QPushButton *countButton() const { return Button1; }
    QPushButton *printButton() const { return Button2; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Model;
    void showResult(const WorkStatistics &statistics);
    void fitColumns();

    Tdata1 &data1_;
    const WardContext &ward_;
    Prompter &prompter_;
    WorkStatistics result_;
    QDate resultFrom_, resultTo_;
    Model *model_;
    QTableView *DBGridEh2;
    ColumnFooter *footer_;
    QPushButton *Button1;
    DateField *DateTimePicker1;
    DateField *DateTimePicker2;
    QPushButton *Button2;
    bool shownOnce_ = false;
};
