#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// Which days are working days. The shared calendar lists days, each a working day or not, with a name
// ("中華民國開國紀念日", "補行上班"); days it does not list follow a weekday rule. A calendar without any listed day
// is no calendar: every day is a working day, as when none was ever configured.
class WorkingCalendar
{
public:
    struct Day
    {
        QDate date;
        bool working = true;
        QString name;
    };

    // Saturday and Sunday, once a calendar lists any day.
    static QSet<int> defaultDaysOff() { return {Qt::Saturday, Qt::Sunday}; }

    WorkingCalendar() = default;
    explicit WorkingCalendar(const QList<Day>& days, QSet<int> weekdaysOff = defaultDaysOff());

    bool isConfigured() const { return !m_days.isEmpty(); }
    bool isWorking(QDate day) const;
    // The calendar's name of a listed day; empty for a day it does not list.
    QString nameOf(QDate day) const;

    // The first working day on or after a day, searching no further than the last day given; nothing when there is
    // none up to it.
    std::optional<QDate> nextWorking(QDate from, QDate last) const;
    // The last working day on or before a day, and not before the first day given; nothing when there is none.
    std::optional<QDate> previousWorking(QDate from, QDate first) const;

private:
    QHash<qint64, Day> m_days; // by Julian day
    QSet<int> m_weekdaysOff;
};
