// A date box that may also be empty: the date as "yyyy-MM-dd" text with a calendar drop-down button.
// Picking a day in the calendar, or leaving the box, commits the date.
#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QToolButton;

class DateField : public QLineEdit {
    Q_OBJECT

public:
    explicit DateField(QWidget *parent = nullptr);

    QDate date() const; // invalid when the box holds no date
    void setDate(const QDate &date);
    // Opens the calendar drop-down (as the button does).
    void showCalendar();
    QCalendarWidget *calendar() const { return calendar_; }

signals:
    // The calendar drop-down closed; date is the day shown in the box then.
    void closeUp(const QDate &date);
    // The user changed the date (by the calendar, or by typing and leaving the box).
    void dateCommitted();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *button_;
    QWidget *popup_;
    QCalendarWidget *calendar_;
};
