// The returning-patient search TjwForm: the photo, the three searches, the grid of records, and
// "浏览", "确定", "放弃".
#pragma once

#include "patients/returning_search.h"

#include <QDialog>

class DatasetModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

class TjwForm : public QDialog {
    Q_OBJECT

public:
    // Searches ward's department for the workflow entryMode ("xr": a pick leads into the record dialog).
    TjwForm(Tdata1 &data, Prompter &prompter, const WardContext &ward, RecordDialogRunner &recordDialog,
            const QString &entryMode, QWidget *parent = nullptr);
    ~TjwForm() override;

    ReturningSearch &search() { return search_; }
    // The pick, once the dialog has closed.
    const ReturningPick &result() const { return search_.result(); }
    QLineEdit *initialsBox() const { return Edit2; }
    QLineEdit *nameBox() const { return Edit1; }
    QLineEdit *idBox() const { return Edit3; }
    QTableView *grid() const { return DBGridEh1; }
    QLabel *photoArea() const { return Image2; }

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void Button2Click(); // 浏览
    void btn2Click();    // 确定
    void btn3Click();    // 放弃

    void done(int result) override;

private:
    void runSearch(ReturningSearch::By by, QLineEdit *box);

    Tdata1 &data_;
    Prompter &prompter_;
    ReturningSearch search_;
    bool closed_ = false;
    QLabel *Image2;
    QLineEdit *Edit2;
    QLineEdit *Edit1;
    QLineEdit *Edit3;
    QTableView *DBGridEh1;
    DatasetModel *model_;
};

// Opens TjwForm modally over the shared datasets.
class DialogSearchRunner : public ReturningSearchRunner {
public:
    DialogSearchRunner(Tdata1 &data, Prompter &prompter, const WardContext &ward,
                       RecordDialogRunner &recordDialog, QWidget *parent = nullptr)
        : data_(data), prompter_(prompter), ward_(ward), recordDialog_(recordDialog), parent_(parent) {}
    ReturningPick runReturningSearch(const QString &entryMode, const QString &caption) override;

private:
    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    RecordDialogRunner &recordDialog_;
    QWidget *parent_;
};
