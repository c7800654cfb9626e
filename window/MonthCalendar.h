#pragma once

#include <QCalendarWidget>

class QLabel;

// A month calendar in the Traditional Chinese (Taiwan) conventions that marks today with a circle and a today
// line below the month. It is no tab stop.
class MonthCalendar : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit MonthCalendar(QWidget* parent = nullptr);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_todayLine;
};
