/*
 * Finds what stands overdue as of a day: responsibilities whose latest result plus frequency lies
 * before that day or that have no result, and daily rows before it without a result on their date.
 * OverdueWork::read drives everything inside one read transaction, so that its separate queries
 * describe the same state of the shared database. It first loads responsibilities, result history
 * and planned days, then decides row by row and sorts, and last collects the missed daily rows.
 * That last part turns texts into numbers through one InternedTexts table, which afterwards moves
 * into the MissedInspections that reads the texts back.
 */
#include "OverdueWork.h"

#include "DataModule.h"
#include "DateText.h"
#include "Responsibilities.h"
#include "ResultsHistory.h"
#include "SchemaCatalog.h"
#include "Transaction.h"

#include <QSet>
#include <algorithm>

namespace {

InspectionKey keyOf(const ResultRow& row)
{
    // Relies on column order: a statement whose rows come here must select member, equipment and
    // kind first, in that order.
    return {row.text(0), row.text(1), row.text(2)};
}

// The daily schedule's statement restricted by the selection, as the daily view restricts it; its fields named
// after the prefix.
void addDailySelection(Query& query, const Selection& selection, const QString& prefix)
{
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    // The lines only put placeholders into the statement; the caller must still call bindSelection
    // before running it. The prefix has to match the statement's table alias, and stays empty
    // where there is none.
    addSelectionLines(query, selection,
                      {QStringLiteral(" AND %1%2 = :XMBM ").arg(prefix, daily.member),
                       QStringLiteral(" AND %1%2 = :XEQMT ").arg(prefix, daily.equipment),
                       QStringLiteral(" AND %1%2 = :XITEM ").arg(prefix, daily.kind)});
}

// The first daily row of each inspection from the day on.
QHash<InspectionKey, QDate> firstPlanned(Database& shared, const Selection& selection, QDate today, ReadSteps& steps)
{
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    Query query(shared, QStringLiteral("first planned"));
    // One row comes back for each inspection, carrying its smallest date text from today on: with
    // daily rows on 5 and 9 March and today 4 March, the result is 5 March.
    query.addLine(QStringLiteral("SELECT d.%1, d.%2, d.%3, min(d.%4) FROM %5 AS d WHERE d.%4 >= :TODAY ")
                      .arg(daily.member, daily.equipment, daily.kind, daily.date,
                           shared.quotedTable(QLatin1String(SchemaCatalog::kDaily))));
    addDailySelection(query, selection, QStringLiteral("d."));
    query.addLine(QStringLiteral(" GROUP BY d.%1, d.%2, d.%3").arg(daily.member, daily.equipment, daily.kind));
    query.bindText(QStringLiteral("TODAY"), DateText::format(today));
    bindSelection(query, selection);
    QHash<InspectionKey, QDate> planned;
    query.forEachRowInPlace([&](const ResultRow& row) {
        steps.row();
        // An inspection whose smallest date text is not read as a day gets no entry, so its
        // responsibility is listed without a planned date.
        if (const auto day = DateText::storedDay(row.value(3)))
            planned.insert(keyOf(row), *day);
    });
    return planned;
}

// An inspection done on a day, by the numbers of its texts.
struct DoneDay
{
    MissedInspections::Row row;
    friend bool operator==(const DoneDay& a, const DoneDay& b)
    {
        return a.row.member == b.row.member && a.row.equipment == b.row.equipment && a.row.kind == b.row.kind &&
               a.row.julianDay == b.row.julianDay;
    }
};
// Must hash exactly the fields that operator== compares, or equal days could land in different
// buckets and a done row would be taken for missed.
size_t qHash(const DoneDay& done, size_t seed = 0)
{
    return qHashMulti(seed, done.row.member, done.row.equipment, done.row.kind, done.row.julianDay);
}
using DoneDays = QSet<DoneDay>;

// The calendar days of the selection's results (the one rule of DateText::readStored), read once, so that a daily
// row is told done by a look-up rather than by a search of the results per row.
DoneDays readDoneDays(Database& shared, const Selection& selection, InternedTexts& texts, ReadSteps& steps)
{
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    Query query(shared, QStringLiteral("days done"));
    // The constant condition lets the selection's lines all begin with AND, whether or not any of
    // them is added.
    query.addLine(QStringLiteral("SELECT r.%1, r.%2, r.%3, r.%4 FROM %5 AS r WHERE 1 = 1 ")
                      .arg(results.member, results.equipment, results.kind, results.date,
                           shared.quotedTable(QLatin1String(SchemaCatalog::kResults))));
    addSelectionLines(query, selection,
                      {QStringLiteral(" AND r.%1 = :XMBM ").arg(results.member),
                       QStringLiteral(" AND r.%1 = :XEQMT ").arg(results.equipment),
                       QStringLiteral(" AND r.%1 = :XITEM ").arg(results.kind)});
    bindSelection(query, selection);
    DoneDays done;
    query.forEachRowInPlace([&](const ResultRow& row) {
        steps.row();
        const DateText::StoredDate stored = DateText::readStored(row.utf8(3));
        if (stored.kind != DateText::StoredDay::Day)
            return;
        // Several results of one inspection on the same day become one entry. The numbers mean
        // something only together with this texts table, so whoever looks a day up must intern
        // through the same one.
        done.insert({{texts.intern(row.utf8(0)), texts.intern(row.utf8(1)), texts.intern(row.utf8(2)),
                      int(stored.day.toJulianDay())}});
    });
    return done;
}

// Daily rows before the day with no result on their day, oldest first. They lie all over the daily schedule, so it is
// read once from end to end (through the date index, each row would be a read of its own), and the one rule tells
// each row's day, whatever its text.
MissedInspections missedInspections(Database& shared, const Selection& selection, QDate today, ReadSteps& steps)
{
    InternedTexts texts;
    // This function takes two of the five steps announced in OverdueWork::read: the days done,
    // then the daily rows.
    steps.next();
    const DoneDays done = readDoneDays(shared, selection, texts, steps);
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    Query query(shared, QStringLiteral("missed inspections"));
    query.addLine(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE 1 = 1 ")
                      .arg(daily.member, daily.equipment, daily.kind, daily.date,
                           shared.wholeTable(QLatin1String(SchemaCatalog::kDaily))));
    addDailySelection(query, selection, {});
    bindSelection(query, selection);
    const qint64 todayNumber = today.toJulianDay();
    std::vector<MissedInspections::Row> rows;
    steps.next();
    query.forEachRowInPlace([&](const ResultRow& row) {
        steps.row();
        const QByteArrayView equipment = row.utf8(1);
        if (equipment.isEmpty())
            return;
        const DateText::StoredDate stored = DateText::readStored(row.utf8(3));
        // A row dated today is not missed yet; only earlier days count. Both filters come before
        // interning, so rows dropped here add no texts to the table.
        if (stored.kind != DateText::StoredDay::Day || stored.day.toJulianDay() >= todayNumber)
            return;
        const DoneDay day{{texts.intern(row.utf8(0)), texts.intern(equipment), texts.intern(row.utf8(2)),
                           int(stored.day.toJulianDay())}};
        // The look-up matches the exact day: a row for 3 March with a result on 4 March still
        // counts as missed.
        if (!done.contains(day))
            rows.push_back(day.row);
    });
    // The earliest day is the most overdue one, as today is the same for all rows. The stable sort
    // keeps rows of one day in the order read.
    std::stable_sort(rows.begin(), rows.end(), [](const MissedInspections::Row& a, const MissedInspections::Row& b) {
        return a.julianDay < b.julianDay;
    });
    // The rows hold only numbers into texts, so the two must be handed over together.
    return MissedInspections(std::move(texts), std::move(rows), today);
}

} // namespace

MissedInspections::MissedInspections(InternedTexts texts, std::vector<Row> rows, QDate today)
    : m_texts(std::move(texts))
    , m_rows(std::move(rows))
    , m_today(today)
{
}

// The index must lie within 0 and size() - 1, as nothing is checked here. Each call builds the
// texts and dates anew from the stored numbers.
MissedInspection MissedInspections::at(qsizetype index) const
{
    const Row& row = m_rows[size_t(index)];
    return {{m_texts.at(row.member), m_texts.at(row.equipment), m_texts.at(row.kind)},
            QDate::fromJulianDay(row.julianDay),
            daysOverdueAt(index)};
}

OverdueWork OverdueWork::read(DataModule& data, const Selection& selection, QDate today)
{
    // Dereferencing is sound because the other overload returns nothing only when progress asks to
    // stop, and here there is no progress to ask.
    return *read(data, selection, today, {});
}

std::optional<OverdueWork> OverdueWork::read(DataModule& data, const Selection& selection, QDate today,
                                             const ReadProgress& progress)
{
    Transaction snapshot(data.standard1, Database::Access::Read, Transaction::Unfinished::RollBack);
    // The five steps are the three begun below and the two in missedInspections; a read added or
    // removed must change this number too.
    ReadSteps steps(progress, 5);
    OverdueWork work;
    try {
        steps.next();
        const std::vector<ResponsibilityRow> rows = readResponsibilities(data.Query1, selection, &steps);
        steps.next();
        const ResultsHistory history(data.Query2, data.Query4, selection, today, &steps);
        steps.next();
        const QHash<InspectionKey, QDate> planned = firstPlanned(data.standard1, selection, today, steps);
        std::optional<InspectionKey> previous;
        for (const ResponsibilityRow& row : rows) {
            const Responsibility responsibility = row.read();
            // The key is compared only with the last one accepted, so a repeated responsibility is
            // recognised when its rows follow each other.
            const InspectionKey key{responsibility.member, responsibility.equipment, responsibility.kind};
            // A kind without a positive frequency never falls due; a responsibility met twice is listed once.
            if (responsibility.frequencyDays <= 0 || key == previous)
                continue;
            previous = key;
            const ResultsHistory::Days days = history.of(key);
            // Starts as never done: no due date and 0 days overdue. Without a latest result it is
            // listed just so, whatever its frequency.
            OverdueResponsibility overdue{key, responsibility.frequencyDays, days.latest, {}, 0, {}};
            if (days.latest) {
                overdue.due = days.latest->addDays(responsibility.frequencyDays);
                // Due today is not overdue. With a frequency of 30 days and a latest result on 1
                // March, the due date is 31 March: the responsibility is left out on that day and
                // listed with 2 days overdue on 2 April.
                if (*overdue.due >= today)
                    continue;
                overdue.daysOverdue = int(overdue.due->daysTo(today));
            }
            if (const auto found = planned.constFind(key); found != planned.cend())
                overdue.planned = *found;
            work.responsibilities << overdue;
        }
        // Never done ones carry 0 days, so sorting by days alone would put them last; the first
        // test brings them to the front. Among themselves they compare equal and keep the order
        // read, giving for example never done, 12 days, 3 days.
        std::stable_sort(work.responsibilities.begin(), work.responsibilities.end(),
                         [](const OverdueResponsibility& a, const OverdueResponsibility& b) {
                             if (a.lastDone.has_value() != b.lastDone.has_value())
                                 return !a.lastDone.has_value();
                             return a.daysOverdue > b.daysOverdue;
                         });
        work.missed = missedInspections(data.standard1, selection, today, steps);
    } catch (const ReadSteps::Stopped&) {
        // A stop gives up the lists gathered so far instead of returning part of them. A DataError
        // is not caught here and goes on to the caller; in both cases the snapshot ends without
        // its commit.
        return std::nullopt;
    }
    snapshot.commit();
    return work;
}
