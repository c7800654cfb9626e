/*
 * Checks preSchedule, which works on sets of rows, against StepByStep, a slow run that decides one
 * responsibility and date at a time. Each test generates a plant into a SQLite file, has copyPlant
 * move its tables into the test databases, then runs the reference first and preSchedule second
 * over the same dates. StepByStep returns its rows as entry() texts and stores nothing, so it
 * leaves the data as they were for the second run. The tests compare the sorted rows, or the error
 * at which both stop.
 */
#include "DateText.h"
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "PlantGenerator.h"
#include "PreScheduler.h"
#include "ResultsHistory.h"
#include "TestDatabases.h"
#include "TestRegistry.h"
#include "Transaction.h"

#include <QSet>
#include <QTest>

namespace {

// Pre-scheduling as the planners' algorithm reads, a responsibility and a date at a time: the latest result and
// every workload sum asked of the engine on their own, each result's date read by the one rule. Slow, and plain
// enough to be the reference for the set-based run.
class StepByStep
{
public:
    explicit StepByStep(DataModule& data)
        : m_data(data)
    {
    }

    // For each responsibility the first candidate is start, or the latest result plus the
    // frequency if that is later; from there it steps by the frequency up to end. With a frequency
    // of 30, a latest result on 2026/01/20 and a start on 2026/02/01, the first candidate is
    // 2026/02/19.
    QStringList run(const Selection& selection, QDate start, QDate end)
    {
        Query& responsibilities = m_data.Query1;
        responsibilities.close();
        responsibilities.clearSql();
        responsibilities.addLine("Select * From Check_Response,Check_Item,Check_Kind Where Response_EQMT=Item_ID AND "
                                 "Item_check=Kind_ID ");
        // Of the selection only the member narrows this run; equipment and kind are not looked at.
        if (!selection.member.isEmpty())
            responsibilities.addLine(" And Response_MEMBER  = :XMBM ");
        responsibilities.addLine(" ORDER BY Response_MEMBER,Response_EQMT ");
        if (!selection.member.isEmpty())
            responsibilities.bindText("XMBM", selection.member);
        responsibilities.open();
        QStringList written;
        QSet<QString> seen;
        for (responsibilities.first(); !responsibilities.atEnd(); responsibilities.next()) {
            const Record row = responsibilities.row();
            const QString member = row.text("Response_MEMBER");
            const QString equipment = row.text("Response_EQMT");
            const QString kind = row.text("Kind_ID");
            const int frequency = row.wholeNumber("Kind_Freq");
            // A step of zero or less would never take candidate past end, so such a kind is
            // skipped.
            if (frequency <= 0)
                continue;
            const QList<std::pair<std::optional<QDate>, double>> results = resultsOf(member, equipment, kind);
            std::optional<QDate> latest;
            for (const auto& result : results) {
                if (result.first && (!latest || *result.first > *latest))
                    latest = result.first;
            }
            QDate candidate = start;
            if (latest && latest->addDays(frequency) > start)
                candidate = latest->addDays(frequency);
            while (candidate <= end) {
                // Hours equal to the limit still pass. This loop does not look at end, so a
                // candidate pushed on by full days may be written after it, and the next step
                // counts from the pushed date.
                while (hoursOn(results, candidate) > ResultsHistory::kWorkloadLimitHours)
                    candidate = candidate.addDays(1);
                const QString line = entry(member, equipment, kind, DateText::format(candidate));
                if (!seen.contains(line)) {
                    seen.insert(line);
                    written << line;
                }
                candidate = candidate.addDays(frequency);
            }
        }
        return written;
    }

private:
    // Every result of a responsibility: its day (none for no date) and its hours as the engine sums them.
    QList<std::pair<std::optional<QDate>, double>> resultsOf(const QString& member, const QString& equipment,
                                                             const QString& kind)
    {
        // A second query object, because run() is still walking the rows of Query1.
        Query& results = m_data.Query2;
        results.close();
        results.clearSql();
        results.addLine("Select Results_DATE, sum(Results_Workh) as HCunt From Check_Results Where Results_MEMBER = "
                        ":_MEMBER AND Results_EQMT = :_EQMT AND Results_ITEM = :_check Group By Results_DATE ");
        results.bindText("_MEMBER", member);
        results.bindText("_EQMT", equipment);
        results.bindText("_check", kind);
        results.open();
        QList<std::pair<std::optional<QDate>, double>> read;
        for (results.first(); !results.atEnd(); results.next()) {
            const QVariant stored = results.row().value("Results_DATE");
            const DateText::StoredDate date = DateText::readStored(stored);
            // The throw also ends run(), so the rows found so far are not returned; a caller gets
            // only the message.
            if (date.kind == DateText::StoredDay::NotDay) {
                throw DataError(QStringLiteral("A result of %1 / %2 / %3 has the date \"%4\", which is not a date")
                                    .arg(member, equipment, kind, stored.toString()));
            }
            // A result without a day is kept as nullopt, which equals no date: it neither becomes
            // the latest nor adds hours to a day.
            read << std::pair{date.kind == DateText::StoredDay::Day ? std::optional<QDate>(date.day) : std::nullopt,
                              results.row().value("HCunt").toDouble()};
        }
        return read;
    }

    // Adds over all entries of the day, since Group By works on the stored value and one day
    // written in two forms comes back as two entries. A sum that gives no whole number counts as
    // 0.
    static int hoursOn(const QList<std::pair<std::optional<QDate>, double>>& results, QDate day)
    {
        double hours = 0;
        for (const auto& result : results) {
            if (result.first == day)
                hours += result.second;
        }
        return Record::toWholeNumber(hours).value_or(0);
    }

    DataModule& m_data;
};

// A generated plant, copied row by row into the test's databases: on the server, values its columns cannot hold
// are left out, as its own checks would refuse them.
void copyPlant(const QString& generated, Database& shared)
{
    Database source(sqliteAlias("standard1", generated));
    const QStringList tables{"Check_Member",   "Check_Equipment", "Check_Kind", "Check_Item",
                             "Check_Response", "Check_Results",   "Check_Daily"};
    // One transaction around all tables: if a read or an append throws, the shared database is
    // rolled back.
    Transaction copy(shared, Database::Access::Write, Transaction::Unfinished::RollBack);
    for (const QString& table : tables) {
        QStringList fields = source.columns(table);
        const ResultSet rows = source.select(QStringLiteral("SELECT %1 FROM %2").arg(fields.join(','), table), {});
        Table target(shared, table);
        QVariantList values;
        for (const QVariantList& row : rows.rows) {
            QVariantList converted = row;
            bool keep = true;
            // Off PostgreSQL the loop body is never entered, so each row is copied unchanged, odd
            // data included.
            for (qsizetype i = 0; i < fields.size() && onPostgresql(); ++i) {
                if (fields.at(i) == "Results_DATE") {
                    const auto day = DateText::storedDay(row.at(i));
                    // A readable day is stored as a date, a null or blank one as null, and any
                    // other text drops the whole row.
                    keep = keep && (day || row.at(i).isNull() || row.at(i).toString().trimmed().isEmpty());
                    converted[i] = day ? QVariant(*day) : QVariant();
                } else if (fields.at(i) == "Kind_Freq") {
                    // A frequency such as "7.5" leaves whole false and becomes null, but its row
                    // is kept.
                    bool whole = false;
                    row.at(i).toString().toInt(&whole);
                    converted[i] = whole ? row.at(i) : QVariant();
                }
            }
            if (keep)
                values << converted;
        }
        target.appendValues(fields, values);
    }
    copy.commit();
}

} // namespace

class TestEquivalence : public QObject
{
    Q_OBJECT

private slots:
    // The set-based run writes the same rows as the step-by-step one, on plants with and without odd data, for
    // every responsibility and for one member.
    void writesTheRowsOfTheStepByStepRun_data()
    {
        QTest::addColumn<bool>("oddData");
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("days");
        QTest::newRow("plain plant, a year") << false << "" << 365;
        QTest::newRow("odd data, a year") << true << "" << 365;
        QTest::newRow("odd data, a month from the past") << true << "" << -30;
        QTest::newRow("odd data, one member") << true << "M0003" << 365;
    }
    void writesTheRowsOfTheStepByStepRun()
    {
        QFETCH(bool, oddData);
        QFETCH(QString, member);
        QFETCH(int, days);
        TestDatabases db;
        PlantScale scale = PlantScale::small();
        scale.oddData = oddData;
        const QString generated = db.folder() + "/generated.db";
        generatePlant(generated, db.folder() + "/generated-local.db", scale);
        copyPlant(generated, db.shared());

        // A negative count moves start back twelve times as far: -30 gives a start 360 days before
        // plantToday() and an end 30 days after that start.
        const QDate start = days < 0 ? plantToday().addDays(days * 12) : plantToday();
        const QDate end = days < 0 ? start.addDays(-days) : start.addDays(days);
        const QStringList expected = StepByStep(db.data()).run({member, {}, {}}, start, end);
        // Two empty lists would compare equal and prove nothing, so the plant has to yield a fair
        // number of rows.
        QVERIFY(expected.size() > 10);
        preSchedule(db.data(), {member, {}, {}}, DateText::format(start), DateText::format(end));
        QCOMPARE(sorted(db.rows().inSchedule()), sorted(expected));
    }

    // A result date that is no date stops both at the same responsibility, with the rows before it written.
    void stopsWhereTheStepByStepRunStops()
    {
        SKIP_ON_POSTGRESQL("a date column on the server holds only dates");
        TestDatabases db;
        const QString generated = db.folder() + "/generated.db";
        generatePlant(generated, db.folder() + "/generated-local.db", PlantScale::small());
        copyPlant(generated, db.shared());
        // Picks the 41st responsibility in the order run() walks them, so that earlier ones have
        // rows to write before the bad date is met.
        const ResultSet victim = db.shared().select(
            "SELECT Response_MEMBER, Response_EQMT, Item_check FROM Check_Response, Check_Item "
            "WHERE Response_EQMT = Item_ID ORDER BY Response_MEMBER, Response_EQMT LIMIT 1 OFFSET 40",
            {});
        const QVariantList bad = victim.rows.first();
        db.rows().addResult(bad.at(0).toString(), bad.at(1).toString(), bad.at(2).toString(), "soon");

        const QDate start = plantToday();
        const QString expectedMessage =
            errorMessageOf([&] { StepByStep(db.data()).run({}, start, start.addDays(365)); });
        const QString message = errorMessageOf(
            [&] { preSchedule(db.data(), {}, DateText::format(start), DateText::format(start.addDays(365))); });
        // preSchedule's message may say more than the reference's but has to contain it; the first
        // condition is needed because every string contains an empty one.
        QVERIFY2(!expectedMessage.isEmpty() && message.contains(expectedMessage), qPrintable(message));
        QVERIFY(!db.rows().inSchedule().isEmpty());
        // Each written row has to sort before the responsibility with the bad date, which shows
        // that the run did not go on to later ones.
        for (const QString& row : db.rows().inSchedule())
            QVERIFY2(row < entry(bad.at(0).toString(), bad.at(1).toString(), "", ""), qPrintable(row));
    }
};

REGISTER_TEST(TestEquivalence)

#include "TestEquivalence.moc"
