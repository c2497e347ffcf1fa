// The bed order editor TtxForm: the bed, the patient in it and the patient booked next, in three groups
// whose boxes edit the bed record, the read-only list "历史" of the bed's last actions, and the buttons
// "出 院", "保存", "取消入院", "退出", "清空占床".
#pragma once

#include "admission/bed_editor.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QPushButton;
class QTableWidget;
class QWidget;

class TtxForm : public QDialog {
    Q_OBJECT

public:
    // caption e.g. "12床信息修改  "; the group "在床患者信息" is disabled on a free bed.
    TtxForm(BedEditor &editor, Prompter &prompter, const QString &caption, bool occupantGroupEnabled,
            QWidget *parent = nullptr);

    BedEditor &editor() { return editor_; }
    // The box bound to a field of the bed record (named after the field).
    QWidget *box(const QString &field) const;
    QGroupBox *bedGroup() const { return bedGroup_; }
    QGroupBox *occupantGroup() const { return occupantGroup_; }
    QGroupBox *bookedGroup() const { return bookedGroup_; }
    // 历史: one line per action (时间, 用户, 操作, 改动), newest first; nothing in it can be edited.
    QTableWidget *historyList() const { return historyList_; }

    void BitBtn2Click();  // 出 院
    void Button9Click();  // 保存
    void BitBtn9Click();  // 取消入院
    void Button10Click(); // 退出
    void Button1Click();  // 清空占床

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *textBox(const QString &field, bool readOnly = false);
    QWidget *choiceBox(const QString &field, const QStringList &items, bool editable, bool readOnly = false);
    QWidget *dateBox(const QString &field, bool readOnly = false);
    // Every box shows the bed record again.
    void loadBoxes();
    void loadHistory();
    void act(const std::function<bool()> &action);

    BedEditor &editor_;
    Prompter &prompter_;
    bool shownOnce_ = false;
    QList<std::function<void()>> loaders_;
    QGroupBox *bedGroup_ = nullptr;
    QGroupBox *occupantGroup_ = nullptr;
    QGroupBox *bookedGroup_ = nullptr;
    QTableWidget *historyList_ = nullptr;
};

// Shows TtxForm modally.
class DialogBedEditorRunner : public BedEditorRunner {
public:
    DialogBedEditorRunner(Prompter &prompter, QWidget *parent = nullptr)
        : prompter_(prompter), parent_(parent) {}
    void runBedEditor(BedEditor &editor, const QString &caption, bool occupantGroupEnabled) override;

private:
    Prompter &prompter_;
    QWidget *parent_;
};
