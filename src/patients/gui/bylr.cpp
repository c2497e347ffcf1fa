// Record dialog.
#include "patients/gui/bylr.h"

#include "common/error_guard.h"
#include "common/gui/date_field.h"
#include "common/gui/fonts.h"
#include "common/key_filter.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "db/gui/field_binding.h"
#include "patients/gui/zplr.h"
#include "patients/jpeg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace recordlists {

QStringList ethnicGroups() {
    return QStringLiteral("汉族 回族 壮族 土家族 藏族 阿昌族 保安族 布朗族 布依族 白族 朝鲜族 德昂族 独龙族 "
                          "达翰尔族 东乡族 侗族 傣族 "
                          "鄂伦春族 俄罗斯族 鄂温克族 仡佬族 高山族 哈尼族 哈萨克族 赫哲族 基诺族 景颇族 "
                          "京族 柯尔克孜族 珞巴族 "
                          "拉祜族 傈僳族 黎族 门巴族 蒙古族 仫佬族 毛南族 苗族 满族 纳西族 怒族 普米族 羌族 "
                          "撒拉族 水族 畲族 "
                          "塔吉克族 塔塔尔族 土族 维吾尔族 佤族 乌孜别克族 锡伯族 裕固族 彝族 瑶族")
        .split(QLatin1Char(' '));
}

QStringList bloodGroups() {
    return {QStringLiteral("A型RH(+)"),  QStringLiteral("B型RH(+)"), QStringLiteral("O型RH(+)"),
            QStringLiteral("AB型RH(+)"), QStringLiteral("A型RH(-)"), QStringLiteral("B型RH(-)"),
            QStringLiteral("O型RH(-)"),  QStringLiteral("AB型RH(-)")};
}

QStringList infections() {
    return {QStringLiteral("乙肝"),   QStringLiteral("丙肝"),   QStringLiteral("甲肝"),
            QStringLiteral("戊肝"),   QStringLiteral("艾滋病"), QStringLiteral("梅毒"),
            QStringLiteral("肺结核"), QStringLiteral("丁肝")};
}

QStringList relations() {
    return {QStringLiteral("夫妻"), QStringLiteral("兄弟"), QStringLiteral("兄妹"), QStringLiteral("子女"),
            QStringLiteral("父母"), QStringLiteral("祖孙"), QStringLiteral("妯娌"), QStringLiteral("表兄")};
}

} // namespace recordlists

namespace {

const QString yellow = QStringLiteral("background-color: #FFFF00;");
const QString aqua = QStringLiteral("background-color: #00FFFF;");
const QString lime = QStringLiteral("background-color: #00FF00;");

} // namespace

QLineEdit *TbylrForm::edit(const QString &field) {
    auto *box = new QLineEdit(this);
    box->setObjectName(field + QStringLiteral("Edit"));
    FieldBinding::bind(box, data_.grzl, field, prompter_);
    return box;
}

QComboBox *TbylrForm::choice(const QString &field, const QStringList &items) {
    auto *box = new QComboBox(this);
    box->setObjectName(field + QStringLiteral("Box"));
    box->setEditable(true);
    box->addItems(items);
    FieldBinding::bind(box, data_.grzl, field, prompter_);
    return box;
}

TbylrForm::TbylrForm(Tdata1 &dataModule, Prompter &prompter, const WardContext &ward,
                     RecordEntryRequest request, BedIconRule bedIcon, QWidget *parent, CameraFactory camera)
    : QDialog(parent), data_(dataModule), prompter_(prompter), ward_(ward),
      entry_(dataModule, prompter, ward, std::move(request), std::move(bedIcon)), camera_(std::move(camera)) {
    setObjectName(QStringLiteral("bylrForm"));
    setWindowTitle(QStringLiteral("患者录入"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(uiFont(QStringLiteral("Tahoma"), 13));
    setFixedSize(791, 617);

    byxmEdit = edit(QStringLiteral("byxm"));
    byxmEdit->setStyleSheet(yellow);
    byxbBox = choice(QStringLiteral("byxb"), {QStringLiteral("男"), QStringLiteral("女")});
    byxbBox->setStyleSheet(yellow);
    xrnbBox = choice(QStringLiteral("xrnb"), {QStringLiteral("地方"), QStringLiteral("部队")});
    xrnbBox->setStyleSheet(yellow);
    bynlEdit = edit(QStringLiteral("bynl"));
    DBDateTimeEditEh1 = new DateField(this);
    DBDateTimeEditEh1->setObjectName(QStringLiteral("bycsnyEdit"));
    DBDateTimeEditEh1->setStyleSheet(yellow);
    FieldBinding::bind(DBDateTimeEditEh1, data_.grzl, QStringLiteral("bycsny"), prompter_);
    connect(DBDateTimeEditEh1, &DateField::closeUp, this,
            [this](const QDate &day) { guarded(prompter_, [&] { entry_.DBDateTimeEditEh1CloseUp(day); }); });
    idEdit = edit(QStringLiteral("id"));
    zyhEdit = edit(QStringLiteral("zyh"));

    auto *swsj = new DateField(this);
    swsj->setObjectName(QStringLiteral("byswsjEdit"));
    FieldBinding::bind(swsj, data_.grzl, QStringLiteral("byswsj"), prompter_);

    // Admission values of the bed.
    rysjEdit = new DateField(this);
    rysjEdit->setObjectName(QStringLiteral("rysjEdit"));
    rysjEdit->setStyleSheet(yellow);
    FieldBinding::bind(rysjEdit, data_.Ctemp, QStringLiteral("rysj"), prompter_);
    sfzyBox = new QCheckBox(QStringLiteral("是否上午入院"), this);
    sfzyBox->setObjectName(QStringLiteral("sfzyBox"));
    sfzyBox->setStyleSheet(yellow);
    FieldBinding::bind(sfzyBox, data_.Ctemp, QStringLiteral("sfzy"), prompter_);
    ryzdBox = choice(QStringLiteral("ryzd"), {});
    ryzdBox->setStyleSheet(aqua);
    szysBox = new QComboBox(this);
    szysBox->setObjectName(QStringLiteral("szysBox"));
    FieldBinding::bind(szysBox, data_.Ctemp, QStringLiteral("szys"), prompter_);
    bynbBox = choice(QStringLiteral("bynb"), {});
    bynbBox->setStyleSheet(lime);
    byzwidEdit = edit(QStringLiteral("byzwid"));
    byzwidEdit->setStyleSheet(lime);

    // Digits only (DBEditEh9KeyPress).
    KeyFilter *digits = KeyFilter::phoneKeys(this);
    QLineEdit *bysj1 = edit(QStringLiteral("bysj1"));
    QLineEdit *bysfzh = edit(QStringLiteral("bysfzh"));
    QLineEdit *byjtdh = edit(QStringLiteral("byjtdh"));
    QLineEdit *bysj2 = edit(QStringLiteral("bysj2"));
    QLineEdit *bygzdwdh = edit(QStringLiteral("bygzdwdh"));
    QLineEdit *bydwlxrdh = edit(QStringLiteral("bydwlxrdh"));
    QLineEdit *bylxrdh = edit(QStringLiteral("bylxrdh"));
    for (QLineEdit *box : {bysj1, bysfzh, byjtdh, bysj2, bygzdwdh, bydwlxrdh, bylxrdh})
        box->installEventFilter(digits);

    auto *sexAndRelation = new QWidget(this);
    auto *sexRow = new QHBoxLayout(sexAndRelation);
    sexRow->setContentsMargins(0, 0, 0, 0);
    sexRow->setSpacing(4);
    sexRow->addWidget(byxbBox, 1);
    sexRow->addWidget(xrnbBox, 1);

    // Four groups of label and box per row; the photo stands in the fourth group of rows 1 to 6.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(9);
    const auto put = [&](int row, int group, const QString &label, QWidget *box, int groups = 1) {
        if (!label.isEmpty()) {
            auto *caption = new QLabel(label, this);
            caption->setBuddy(box);
            grid->addWidget(caption, row, group * 2, Qt::AlignRight | Qt::AlignVCenter);
        }
        grid->addWidget(box, row, group * 2 + 1, 1, groups * 2 - 1);
    };
    put(0, 0, QStringLiteral("姓    名"), byxmEdit);
    put(0, 1, QStringLiteral("性    别"), sexAndRelation);
    put(0, 2, QStringLiteral("年龄(岁)"), bynlEdit);
    put(1, 0, QStringLiteral("身 高(M)"), edit(QStringLiteral("bysg")));
    put(1, 1, QStringLiteral("体重(Kg)"), edit(QStringLiteral("bytz")));
    put(1, 2, QStringLiteral("出生年月"), DBDateTimeEditEh1);
    put(2, 0, QStringLiteral("民    族"), choice(QStringLiteral("bymz"), recordlists::ethnicGroups()));
    put(2, 1, QStringLiteral("籍    贯"), edit(QStringLiteral("byjg")));
    put(2, 2, QStringLiteral("ID    号"), idEdit);
    put(3, 0, QStringLiteral("住 院 号"), zyhEdit);
    put(3, 1, QStringLiteral("门 诊 号"), edit(QStringLiteral("mzh")));
    put(3, 2, QStringLiteral("医 保 号"), edit(QStringLiteral("ybh")));
    put(4, 0, QStringLiteral("血    型"), choice(QStringLiteral("byxx"), recordlists::bloodGroups()));
    put(4, 1, QStringLiteral("传染病1 "), choice(QStringLiteral("zd3"), recordlists::infections()));
    put(4, 2, QStringLiteral("传染病2 "), choice(QStringLiteral("zd4"), recordlists::infections()));
    put(5, 0, QStringLiteral("手 机 1"), bysj1);
    put(5, 1, QStringLiteral("身份证号 "), bysfzh, 2);
    put(6, 0, QStringLiteral("家庭电话 "), byjtdh);
    put(6, 1, QStringLiteral("家庭住址"), edit(QStringLiteral("byjtzz")), 2);
    put(6, 3, QStringLiteral("手 机 2"), bysj2);
    put(7, 0, QStringLiteral("单位电话"), bygzdwdh);
    put(7, 1, QStringLiteral("工作单位"), edit(QStringLiteral("bygzdw")), 2);
    put(7, 3, QStringLiteral("单位手机"), bydwlxrdh);
    put(8, 0, QStringLiteral("邮    箱"), edit(QStringLiteral("byyx")));
    put(8, 1, QStringLiteral("Q Q   号"), edit(QStringLiteral("byqq1")));
    put(8, 2, QStringLiteral("微    博 "), edit(QStringLiteral("bywb")));
    put(8, 3, QStringLiteral("微    信"), edit(QStringLiteral("bywx")));
    put(9, 0, QStringLiteral("联 系 人"), edit(QStringLiteral("byjtlxr")));
    put(9, 1, QStringLiteral("电    话"), bylxrdh);
    put(9, 2, QStringLiteral("关    系  "), choice(QStringLiteral("bylxrgx"), recordlists::relations()));
    put(9, 3, QStringLiteral("死亡日期"), swsj);
    put(10, 0, QStringLiteral("入院日期"), rysjEdit);
    put(10, 1, QString(), sfzyBox);
    put(10, 2, QStringLiteral("入院诊断1"), ryzdBox, 2);
    put(11, 0, QStringLiteral("收治医生"), szysBox);
    put(11, 1, QStringLiteral("人员类别"), bynbBox);
    put(11, 2, QStringLiteral("识别码号"), byzwidEdit, 2);
    for (int group = 0; group < 4; ++group)
        grid->setColumnStretch(group * 2 + 1, 1);

    // Photo with its two buttons.
    Photo = new QLabel(this);
    Photo->setObjectName(QStringLiteral("Photo"));
    Photo->setFixedSize(126, 150);
    Photo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Photo->setScaledContents(true);
    Photo->setAlignment(Qt::AlignCenter);
    SpeedButton4 = new QToolButton(this);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setToolTip(QStringLiteral("拍照"));
    SpeedButton4->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    connect(SpeedButton4, &QToolButton::clicked, this, &TbylrForm::SpeedButton4Click);
    SpeedButton5 = new QToolButton(this);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setToolTip(QStringLiteral("删除照片"));
    SpeedButton5->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    connect(SpeedButton5, &QToolButton::clicked, this, [this] {
        guarded(prompter_, [this] { entry_.SpeedButton5Click(); });
        showphoto();
    });
    auto *photoColumn = new QVBoxLayout;
    photoColumn->setSpacing(6);
    photoColumn->addWidget(Photo, 0, Qt::AlignHCenter);
    auto *photoButtons = new QHBoxLayout;
    photoButtons->addStretch();
    photoButtons->addWidget(SpeedButton4);
    photoButtons->addWidget(SpeedButton5);
    photoButtons->addStretch();
    photoColumn->addLayout(photoButtons);
    photoColumn->addStretch();
    grid->addLayout(photoColumn, 0, 6, 6, 2);

    btn2 = new QPushButton(QStringLiteral("保  存"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn3 = new QPushButton(QStringLiteral("关  闭"), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    for (QPushButton *button : {btn2, btn3}) {
        button->setAutoDefault(false);
        button->setMinimumSize(110, 32);
    }
    connect(btn2, &QPushButton::clicked, this, &TbylrForm::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &TbylrForm::btn3Click);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(btn2);
    bar->addSpacing(40);
    bar->addWidget(btn3);
    bar->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(bar);
}

void TbylrForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    ryzdBox->blockSignals(true);
    const QString diagnosis = ryzdBox->currentText();
    ryzdBox->addItems(WardContext::entries(ward_.diagnoses));
    ryzdBox->setEditText(diagnosis);
    ryzdBox->blockSignals(false);
    szysBox->blockSignals(true);
    const QString doctor = szysBox->currentText();
    szysBox->addItems(WardContext::entries(ward_.staffNames));
    szysBox->setEditText(doctor);
    szysBox->blockSignals(false);
    guarded(prompter_, [this] { entry_.FormShow(); });
    showphoto();
}

void TbylrForm::showphoto() {
    const QImage picture = decodeJpeg(entry_.photo());
    if (picture.isNull())
        Photo->clear();
    else
        Photo->setPixmap(QPixmap::fromImage(picture));
}

RecordEntry::Shown TbylrForm::shown() const {
    return {byxmEdit->text(),       byxbBox->currentText(), xrnbBox->currentText(),
            bynlEdit->text(),       rysjEdit->text(),       byzwidEdit->text(),
            ryzdBox->currentText(), zyhEdit->text(),        idEdit->text()};
}

void TbylrForm::btn2Click() {
    bool saved = false;
    guarded(prompter_, [this, &saved] { saved = entry_.btn2Click(shown()); });
    if (saved)
        accept();
}

void TbylrForm::SpeedButton4Click() {
    // A camera that cannot be made leaves the files: the photo dialog still loads them.
    std::unique_ptr<CameraSource> camera;
    if (camera_)
        guarded(prompter_, [this, &camera] { camera = camera_(); });
    if (!camera)
        camera = std::make_unique<NoCamera>();
    {
        TzplrForm dialog(data_, prompter_, *camera, this);
        dialog.exec();
    }
    showphoto();
}

void TbylrForm::btn3Click() {
    reject();
}

void TbylrForm::done(int result) {
    if (!closed_) {
        closed_ = true;
        guarded(prompter_, [this] { entry_.FormClose(); });
    }
    QDialog::done(result);
}

RecordEntryResult DialogRecordRunner::runRecordDialog(const RecordEntryRequest &request,
                                                      const QString &caption) {
    TbylrForm dialog(data_, prompter_, ward_, request, bedIcon_, parent_, camera_);
    dialog.setWindowTitle(caption);
    dialog.exec();
    return dialog.entry().result();
}
