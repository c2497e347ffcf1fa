// The record dialog TbylrForm: every field of a patient's personal record, three admission values of
// the bed, the photo, "保  存" and "关  闭".
#pragma once

#include "patients/photo_capture.h"
#include "patients/record_entry.h"

#include <QDialog>

class DateField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TbylrForm : public QDialog {
    Q_OBJECT

public:
    // The pick lists come from ward; request says what the caller asks of the dialog; the save
    // recomputes bed icons with bedIcon. Each opening of the photo dialog gets its camera from camera
    // (without one, photos come from files only).
    TbylrForm(Tdata1 &data, Prompter &prompter, const WardContext &ward, RecordEntryRequest request,
              BedIconRule bedIcon, QWidget *parent = nullptr, CameraFactory camera = {});

    RecordEntry &entry() { return entry_; }
    // The texts of the boxes the save checks and writes.
    RecordEntry::Shown shown() const;
    void btn2Click(); // 保  存
    void btn3Click(); // 关  闭
    // Take photo: the photo dialog on the current record, then its photo shown again.
    void SpeedButton4Click();
    void showphoto();
    QLabel *photoBox() const { return Photo; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *edit(const QString &field);
    QComboBox *choice(const QString &field, const QStringList &items);

    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    RecordEntry entry_;
    CameraFactory camera_;
    bool shownOnce_ = false;
    bool closed_ = false;

    QLineEdit *byxmEdit;
    QComboBox *byxbBox;
    QComboBox *xrnbBox;
    QLineEdit *bynlEdit;
    DateField *DBDateTimeEditEh1; // 出生年月
    QLineEdit *idEdit;
    QLineEdit *zyhEdit;
    QComboBox *ryzdBox;
    QComboBox *szysBox;
    QComboBox *bynbBox;
    QLineEdit *byzwidEdit;
    DateField *rysjEdit;
    QCheckBox *sfzyBox;
    QLabel *Photo;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton5;
    QPushButton *btn2;
    QPushButton *btn3;
};

// Opens TbylrForm modally over the shared datasets.
class DialogRecordRunner : public RecordDialogRunner {
public:
    DialogRecordRunner(Tdata1 &data, Prompter &prompter, const WardContext &ward, BedIconRule bedIcon,
                       QWidget *parent = nullptr, CameraFactory camera = {})
        : data_(data), prompter_(prompter), ward_(ward), bedIcon_(std::move(bedIcon)), parent_(parent),
          camera_(std::move(camera)) {}
    RecordEntryResult runRecordDialog(const RecordEntryRequest &request, const QString &caption) override;

private:
    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    BedIconRule bedIcon_;
    QWidget *parent_;
    CameraFactory camera_;
};

// The fixed pick lists of the record.
namespace recordlists {
QStringList ethnicGroups();
QStringList bloodGroups();
QStringList infections();
QStringList relations();
} // namespace recordlists
