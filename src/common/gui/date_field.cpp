// Date box with a calendar drop-down.
#include "common/gui/date_field.h"

#include "common/clock.h"
#include "common/date_formats.h"

#include <QCalendarWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// The box's text is the only store of the date: setDate() formats into it and date() parses it
// back. A picked day and a typed edit both end in dateCommitted(), and a pick also emits
// closeUp().
DateField::DateField(QWidget *parent) : QLineEdit(parent) {
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("calendarButton"));
    button_->setCursor(Qt::ArrowCursor);
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    setTextMargins(0, 0, 18, 0);

    popup_ = new QWidget(this, Qt::Popup);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setGridVisible(true);
    auto *layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar_);

    connect(button_, &QToolButton::clicked, this, &DateField::showCalendar);
    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate &day) {
        // The text is set before the signals, so receivers calling date() get the picked day.
        setDate(day);
        popup_->hide();
        emit dateCommitted();
        emit closeUp(date());
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // setText() clears the modified flag, so dates set by code or picked are not committed
        // here. Clearing it after typing keeps Enter followed by leaving the box from committing
        // twice.
        if (isModified()) {
            setModified(false);
            emit dateCommitted();
        }
    });
}

QDate DateField::date() const {
    return dateformats::parseDate(text());
}

void DateField::setDate(const QDate &day) {
    setText(dateformats::formatDate(day));
}

void DateField::showCalendar() {
    const QDate shown = date();
    calendar_->setSelectedDate(shown.isValid() ? shown : Clock::current().today());
    popup_->adjustSize();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    calendar_->setFocus();
}

void DateField::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    // For a box 120 wide and 24 high, side is 20 and the button starts at x = 98, 2 pixels from
    // the edges.
    const int side = height() - 4;
    button_->setGeometry(width() - side - 2, 2, side, side);
}
