#include "ReasonTrail.h"

#include "DateText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QUrl>

namespace {

// One letter per step: L latest (empty: never done), F frequency, D due, P already planned; moves R overdue,
// W non-working day, C capacity, O workload, Z horizon, each with the day it moved from.
QString isoOf(QDate day)
{
    return day.toString(Qt::ISODate);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("ReasonTrail", text);
}

QString hoursText(double hours)
{
    return QLocale().toString(hours, 'g', 6);
}

} // namespace

QString ReasonTrail::encode() const
{
    QStringList steps;
    steps << QStringLiteral("L") + (latest ? isoOf(*latest) : QString());
    steps << QStringLiteral("F%1").arg(frequencyDays);
    if (due)
        steps << QStringLiteral("D") + isoOf(*due);
    if (alreadyPlanned)
        steps << QStringLiteral("P");
    for (const Move& move : moves) {
        const QString from = isoOf(move.from);
        switch (move.cause) {
        case Cause::Overdue:
            steps << QStringLiteral("R%1:%2").arg(from).arg(move.days);
            break;
        case Cause::NonWorkingDay:
            steps << QStringLiteral("W%1:%2").arg(from, QString::fromLatin1(QUrl::toPercentEncoding(move.name)));
            break;
        case Cause::Capacity:
            steps << QStringLiteral("C%1:%2/%3").arg(from).arg(move.booked).arg(move.capacity);
            break;
        case Cause::Workload:
            steps << QStringLiteral("O%1:%2").arg(from).arg(move.hours, 0, 'g', 12);
            break;
        case Cause::Horizon:
            steps << QStringLiteral("Z") + from;
            break;
        }
    }
    return steps.join(u';');
}

std::optional<ReasonTrail> ReasonTrail::decode(const QString& code)
{
    if (!code.startsWith(u'L'))
        return std::nullopt;
    ReasonTrail trail;
    const auto day = [](QStringView text) {
        return QDate::fromString(text.left(10).toString(), Qt::ISODate);
    };
    for (const QString& step : code.split(u';')) {
        if (step.isEmpty())
            return std::nullopt;
        const QStringView rest = QStringView(step).mid(1);
        const QStringView detail = rest.mid(11);
        Move move;
        move.from = day(rest);
        switch (step.at(0).unicode()) {
        case 'L':
            if (!rest.isEmpty())
                trail.latest = day(rest);
            continue;
        case 'F':
            trail.frequencyDays = rest.toInt();
            continue;
        case 'D':
            trail.due = day(rest);
            continue;
        case 'P':
            trail.alreadyPlanned = true;
            continue;
        case 'R':
            move.cause = Cause::Overdue;
            move.days = detail.toInt();
            break;
        case 'W':
            move.cause = Cause::NonWorkingDay;
            move.name = QUrl::fromPercentEncoding(detail.toUtf8());
            break;
        case 'C':
            move.cause = Cause::Capacity;
            move.booked = detail.left(detail.indexOf(u'/')).toLongLong();
            move.capacity = detail.mid(detail.indexOf(u'/') + 1).toLongLong();
            break;
        case 'O':
            move.cause = Cause::Workload;
            move.hours = detail.toDouble();
            break;
        case 'Z':
            move.cause = Cause::Horizon;
            break;
        default:
            return std::nullopt;
        }
        if (!move.from.isValid())
            return std::nullopt;
        trail.moves << move;
    }
    return trail;
}

std::optional<int> ReasonTrail::daysOverdue() const
{
    for (const Move& move : moves) {
        if (move.cause == Cause::Overdue)
            return move.days;
    }
    return std::nullopt;
}

bool ReasonTrail::atHorizon() const
{
    return std::any_of(moves.cbegin(), moves.cend(), [](const Move& move) { return move.cause == Cause::Horizon; });
}

QStringList ReasonTrail::describe(const QString& member, QDate placed) const
{
    QStringList lines;
    if (latest)
        lines << tr("Last done %1; every %2 days.").arg(DateText::format(*latest)).arg(frequencyDays);
    else
        lines << tr("Never done; every %1 days.").arg(frequencyDays);
    if (due)
        lines << tr("Due %1.").arg(DateText::format(*due));
    lines << movesDescribed(member, placed);
    lines << tr("Placed on %1.").arg(DateText::format(placed));
    return lines;
}

QStringList ReasonTrail::movesDescribed(const QString& member, QDate placed) const
{
    QStringList lines;
    for (const Move& move : moves) {
        const QString from = DateText::format(move.from);
        switch (move.cause) {
        case Cause::Overdue:
            lines << (move.days > 0 ? tr("Overdue %1 days: placed on the range start.").arg(move.days)
                                    : tr("Due before the range starts: placed on the range start."));
            break;
        case Cause::NonWorkingDay:
            lines << (move.name.isEmpty() ? tr("%1 is %2.").arg(from, QLocale().dayName(move.from.dayOfWeek()))
                                          : tr("%1 %2.").arg(from, move.name));
            break;
        case Cause::Capacity:
            lines << tr("%1: %2 of %3 h booked on %4.")
                         .arg(member, hoursText(hoursOf(move.booked)), hoursText(hoursOf(move.capacity)), from);
            break;
        case Cause::Workload:
            lines << tr("%1: %2 h recorded that day (the 30-hour rule).").arg(from, hoursText(move.hours));
            break;
        case Cause::Horizon:
            lines << tr("No day could take it up to %1: placed there; it needs a planner's look.")
                         .arg(DateText::format(placed));
            break;
        }
    }
    if (alreadyPlanned)
        lines << tr("Already in the daily schedule on this day.");
    return lines;
}
