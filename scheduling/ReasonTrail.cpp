/*
 * Packs the reasons for a placed date into a short text code, reads such a code back, and words it
 * for display. encode() joins steps with semicolons, each led by one letter, and decode() tells
 * them apart by that letter, so the two must change together. describe() sets the lines of
 * movesDescribed() between the starting facts and the final day.
 */
#include "ReasonTrail.h"

#include "DateText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QUrl>
#include <charconv>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ReasonTrail", text);
}

// Returns the position just past the date; the caller must have kTextLength characters free at
// out.
char* writeDay(char* out, QDate day)
{
    DateText::writeText(day, out);
    return out + DateText::kTextLength;
}

QString hoursText(double hours)
{
    return QLocale().toString(hours, 'g', 6);
}

} // namespace

QByteArray ReasonTrail::encode() const
{
    QByteArray code;
    encode(code);
    return code;
}

void ReasonTrail::encode(QByteArray& code) const
{
    // Built a character at a time: a run writes one for every row it places.
    char head[48];
    // With ten-character dates, as decode() reads them, the fullest head takes 38 of the 48
    // characters: 11 for the latest result, 13 for the frequency with an 11-character number, 12
    // for the due date and 2 for the planned mark.
    char* out = head;
    *out++ = 'L';
    if (latest)
        out = writeDay(out, *latest);
    *out++ = ';';
    *out++ = 'F';
    out = std::to_chars(out, head + sizeof head, frequencyDays).ptr;
    if (due) {
        *out++ = ';';
        *out++ = 'D';
        out = writeDay(out, *due);
    }
    if (alreadyPlanned) {
        *out++ = ';';
        *out++ = 'P';
    }
    code.append(head, out - head);
    for (const Move& move : moves) {
        // Indexed by the value of Cause, so the letters must stay in the order of the enum;
        // reordering either would give codes already kept another meaning.
        static constexpr char kLetters[] = "RWCOZ";
        char step[64];
        char* at = step;
        char* const last = step + sizeof step;
        *at++ = ';';
        *at++ = kLetters[int(move.cause)];
        at = writeDay(at, move.from);
        if (move.cause != Cause::Horizon)
            *at++ = ':';
        switch (move.cause) {
        case Cause::Overdue:
            at = std::to_chars(at, last, move.days).ptr;
            break;
        case Cause::NonWorkingDay:
            // A name has no length limit and may not fit into step, so the buffer is emptied into
            // the code first and started again; the append after the switch then adds nothing.
            code.append(step, at - step);
            at = step;
            // Percent-encoding turns a semicolon in the name into %3B, so decode() can split the
            // code at semicolons before it looks at any step.
            code += QUrl::toPercentEncoding(move.name);
            break;
        case Cause::Capacity:
            // One character is held back for the slash that follows.
            at = std::to_chars(at, last - 1, move.booked).ptr;
            *at++ = '/';
            at = std::to_chars(at, last, move.capacity).ptr;
            break;
        case Cause::Workload:
            code.append(step, at - step);
            at = step;
            code += QByteArray::number(move.hours, 'g', 12);
            break;
        case Cause::Horizon:
            break;
        }
        code.append(step, at - step);
    }
}

// "L;F30;P" gives a trail with no latest result, a frequency of 30, no due date, no moves and the
// planned mark set. One unknown letter or empty step rejects the whole code rather than giving
// part of a trail.
std::optional<ReasonTrail> ReasonTrail::decode(const QString& code)
{
    if (!code.startsWith(u'L'))
        return std::nullopt;
    ReasonTrail trail;
    const auto day = [](QStringView text) {
        return DateText::tryParse(text.left(10).toString()).value_or(QDate());
    };
    for (const QString& step : code.split(u';')) {
        if (step.isEmpty())
            return std::nullopt;
        const QStringView rest = QStringView(step).mid(1);
        // Skips the ten characters of the date and the colon after it.
        const QStringView detail = rest.mid(11);
        Move move;
        // Tried for every step before its letter is known; for F and P the outcome is simply not
        // used, as those cases continue past the check below.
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
            // "1500/8000" gives 1500 booked and a capacity of 8000.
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
        // Only moves get here, and a move must name the day it left.
        if (!move.from.isValid())
            return std::nullopt;
        trail.moves << move;
    }
    return trail;
}

// The result can be zero, for a date due before the range start but not yet overdue on the day of
// the run; callers must tell that from nothing.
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
            // Without a calendar name the weekday itself is the reason, so its name is shown in
            // the default locale.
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
            // Names the day the row ended on, not move.from as the other moves do.
            lines << tr("No day could take it up to %1: placed there; it needs a planner's look.")
                         .arg(DateText::format(placed));
            break;
        }
    }
    if (alreadyPlanned)
        lines << tr("Already in the daily schedule on this day.");
    return lines;
}
