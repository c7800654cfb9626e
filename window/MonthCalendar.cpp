/*
 * Sets Qt's calendar widget up for Taiwan and marks today twice, both times from Clock::today():
 * in the line below the month, refreshed at each show, and with an ellipse, decided as each cell
 * is painted. The constructor does the setup once; after that Qt drives the work through the two
 * overrides.
 */
#include "MonthCalendar.h"

#include "Clock.h"
#include "DateText.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

MonthCalendar::MonthCalendar(QWidget* parent)
    : QCalendarWidget(parent)
    , m_todayLine(new QLabel(this))
{
    const QLocale taiwan(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    setLocale(taiwan);
    setFirstDayOfWeek(taiwan.firstDayOfWeek());
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    setGridVisible(false);

    m_todayLine->setObjectName(QStringLiteral("todayLine"));
    m_todayLine->setAlignment(Qt::AlignCenter);
    // Qt keeps the calendar's parts in a box layout; the label joins it at the end, below the
    // month.
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->addWidget(m_todayLine);

    setFocusPolicy(Qt::NoFocus);
    // The parts inside still take a click, but Tab passes the calendar by.
    for (auto* part : findChildren<QWidget*>()) {
        if (part->focusPolicy() & Qt::TabFocus)
            part->setFocusPolicy(Qt::ClickFocus);
    }
}

void MonthCalendar::showEvent(QShowEvent* event)
{
    // Today may have changed since the calendar was last shown.
    m_todayLine->setText(QStringLiteral("今天: %1").arg(DateText::format(Clock::today())));
    QCalendarWidget::showEvent(event);
}

void MonthCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    // The base class fills the cell, so it paints first and the ellipse lies on top.
    QCalendarWidget::paintCell(painter, rect, date);
    if (date != Clock::today())
        return;
    // The same painter goes on to other cells, so its pen, brush and hints are put back
    // afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(200, 0, 0), 1.2));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QRectF(rect).adjusted(1.5, 0.5, -1.5, -0.5));
    painter->restore();
}
