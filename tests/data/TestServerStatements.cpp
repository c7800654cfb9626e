#include "DateText.h"
#include "ErrorMessage.h"
#include "Table.h"
#include "TestDatabases.h"
#include "TestRegistry.h"
#include "Transaction.h"

#include <QTest>
#include <QThread>
#include <optional>

namespace {

// Values that a bulk path could mangle: COPY's own escapes and markers, line breaks, quotes, Chinese, long text.
const QStringList kAwkwardTexts{QStringLiteral("tab\there"),
                                QStringLiteral("line\nbreak"),
                                QStringLiteral("carriage\rreturn"),
                                QStringLiteral("back\\slash"),
                                QStringLiteral("\\N"),
                                QStringLiteral("\\."),
                                QStringLiteral(""),
                                QStringLiteral("O'Brien \"Jr.\""),
                                QStringLiteral("陳建宏"),
                                QString(5000, QChar(0x9577))};

QStringList resultRows(Database& database)
{
    QStringList rows;
    database.forEachRow(QStringLiteral("SELECT Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE, "
                                       "Results_Workh FROM Check_Results"),
                        {}, [&](const ResultRow& row) {
                            const std::optional<QDate> day = DateText::storedDay(row.value(3));
                            rows << QStringList{row.text(0), row.text(1), row.text(2),
                                                day ? DateText::format(*day) : QStringLiteral("no date"),
                                                row.isNull(4) ? QStringLiteral("no hours")
                                                              : QString::number(row.number(4))}
                                        .join(u'|');
                        });
    rows.sort();
    return rows;
}

std::optional<DataError> failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DataError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

// How statements reach the engine: values apart from the statement's text, rows appended in bulk exactly as given,
// rows read while other statements run, and a server connection dropped while the window waits.
class TestServerStatements : public QObject
{
    Q_OBJECT

private slots:
    // A value never becomes part of a statement's text: the server sees placeholders and gets the values apart, so
    // that no value can change a statement and none stands in the server's view of what runs.
    void valuesTravelApartFromTheStatement()
    {
        SKIP_ON_SQLITE("a SQLite file gets its values bound in the same process");
        TestDatabases db;
        Database database(db.aliases().standard1);
        const QString value = QStringLiteral("O'Brien'); DROP TABLE Check_Daily; -- 陳 \\ $1");
        const auto rows = database.select(QStringLiteral("SELECT CAST(? AS TEXT), pg_backend_pid()"), {value}).rows;
        QCOMPARE(rows.at(0).at(0).toString(), value);
        const QString seen =
            db.shared()
                .select(QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = ?"), {rows.at(0).at(1)})
                .rows.at(0)
                .at(0)
                .toString();
        QVERIFY2(seen.contains(QLatin1String("$1")) && !seen.contains(QLatin1String("O'Brien")), qPrintable(seen));
    }

    // Appending in bulk (the import, the pre-schedule, saving) stores each value as it was given, in batches of
    // any length, on both engines.
    void bulkAppendsKeepEveryValue()
    {
        TestDatabases db;
        Database& database = db.shared();
        Table results(database, QStringLiteral("Check_Results.DB"));
        const QStringList fields{"Results_MEMBER", "Results_EQMT", "Results_ITEM", "Results_DATE", "Results_Workh"};
        QVariantList values;
        QStringList expected;
        for (int i = 0; i < 450; ++i) {
            const QString text = kAwkwardTexts.at(i % kAwkwardTexts.size());
            const QDate day = QDate(2011, 4, 28).addDays(i);
            const bool noDate = i % 7 == 3;
            const bool noHours = i % 11 == 5;
            const double hours = (i % 5) * 0.25 - 0.5;
            values << QVariant(text.toUtf8()) << QString::number(i) << text
                   << (noDate ? database.storedDate(QDate()) : database.storedDate(day))
                   << (noHours ? QVariant() : QVariant(hours));
            expected << QStringList{text, QString::number(i), text,
                                    noDate ? QStringLiteral("no date") : DateText::format(day),
                                    noHours ? QStringLiteral("no hours") : QString::number(hours)}
                            .join(u'|');
        }
        database.begin(Database::Access::Write);
        results.appendValues(fields, values);
        database.commit();
        expected.sort();
        QCOMPARE(resultRows(database), expected);
    }

    // Plants kept in schemas of their own on one server save without waiting for each other; two desktops of one
    // plant still take turns.
    void savingLocksAreEachSchemasOwn()
    {
        SKIP_ON_SQLITE("a SQLite file is one plant");
        TestDatabases plant;
        TestDatabases otherPlant;
        Database saving(plant.aliases().standard1);
        saving.begin(Database::Access::Write);
        saving.lockFor(QStringLiteral("saving the pre-schedule"));
        for (TestDatabases* desktopOf : {&otherPlant, &plant}) {
            AliasConfig shortWait = desktopOf->aliases().standard1;
            shortWait.busyTimeoutMs = 200;
            Database desktop(shortWait);
            desktop.begin(Database::Access::Write);
            const std::optional<DataError> failure =
                failureOf([&] { desktop.lockFor(QStringLiteral("saving the pre-schedule")); });
            desktop.rollback();
            if (desktopOf == &otherPlant)
                QVERIFY2(!failure, qPrintable(failure ? failure->message() : QString()));
            else
                QVERIFY(failure && failure->kind() == DataError::Kind::Busy);
        }
        saving.rollback();
    }

    // Appending the rows the table lacks, in full batches and a rest, takes each row once: rows the table holds
    // and rows given twice are skipped, and a later batch sees what an earlier one appended.
    void appendingMissingRowsTakesEachOnce()
    {
        TestDatabases db;
        db.rows().addDaily("m1", "E1", "W", "2011/05/05");
        Database& database = db.shared();
        Table daily(database, QStringLiteral("Check_Daily.db"));
        const QStringList fields{"Daily_MEMBER", "Daily_EQMT", "Daily_ITEM", "Daily_DATE"};
        QVariantList values;
        QSet<QString> distinct{entry("m1", "E1", "W", "2011/05/05")};
        for (int i = 0; i < 457; ++i) {
            // Every tenth row repeats one 300 rows earlier, in another batch; the first is in the table already.
            const int n = i % 10 == 9 && i > 300 ? i - 300 : i;
            const QString member = kAwkwardTexts.at(n % kAwkwardTexts.size()) + QString::number(n);
            const QString date = n == 0 ? QStringLiteral("2011/05/05") : DateText::format(QDate(2011, 5, 1).addDays(n));
            values << QVariant(n == 0 ? QByteArray("m1") : member.toUtf8()) << QStringLiteral("E1")
                   << QStringLiteral("W") << date;
            distinct << entry(n == 0 ? "m1" : member, "E1", "W", date);
        }
        Transaction transaction(database, Database::Access::Write, Transaction::Unfinished::RollBack);
        const int appended = daily.appendMissingValues(fields, values);
        transaction.commit();
        QCOMPARE(appended, int(distinct.size()) - 1);
        const QStringList rows = db.rows().inDaily();
        QCOMPARE(rows.size(), distinct.size());
        QCOMPARE(QSet<QString>(rows.begin(), rows.end()), distinct);
    }

    // A row handler may run statements of its own while the rows of its statement are still being read (the
    // latest results read for each responsibility): every row still arrives, once and in order.
    void statementsRunWhileRowsAreReadLeaveTheRowsWhole()
    {
        TestDatabases db;
        Database& database = db.shared();
        Table daily(database, QStringLiteral("Check_Daily.db"));
        QVariantList values;
        for (int i = 0; i < 3000; ++i)
            values << QStringLiteral("m%1").arg(i, 5, 10, QChar(u'0')) << "E1"
                   << "W"
                   << "2011/05/05";
        database.begin(Database::Access::Write);
        daily.appendValues({"Daily_MEMBER", "Daily_EQMT", "Daily_ITEM", "Daily_DATE"}, values);
        database.commit();
        QStringList members;
        int inner = 0;
        database.forEachRow(QStringLiteral("SELECT Daily_MEMBER FROM Check_Daily WHERE Daily_ITEM = ? ORDER BY 1"),
                            {QStringLiteral("W")}, [&](const ResultRow& row) {
                                members << row.text(0);
                                if (members.size() % 100 == 1) {
                                    inner += database
                                                 .select(QStringLiteral("SELECT count(*) FROM Check_Daily WHERE "
                                                                        "Daily_MEMBER = ?"),
                                                         {row.text(0)})
                                                 .rows.at(0)
                                                 .at(0)
                                                 .toInt();
                                }
                            });
        QCOMPARE(members.size(), 3000);
        QCOMPARE(members.first(), QStringLiteral("m00000"));
        QCOMPARE(members.last(), QStringLiteral("m02999"));
        QVERIFY(std::is_sorted(members.begin(), members.end()));
        QCOMPARE(inner, 30);
    }

    // The server stores no NUL character, and libpq would cut a text off at one without a word: such a value is
    // refused with a message, whichever way it goes, and nothing is stored.
    void aTextHoldingANulCharacterIsRefusedOnTheServer()
    {
        SKIP_ON_SQLITE("a SQLite file stores the character");
        TestDatabases db;
        Database& database = db.shared();
        Table daily(database, QStringLiteral("Check_Daily.db"));
        const QString nul = QString::fromUtf16(u"a\0b", 3);
        const QStringList fields{"Daily_MEMBER", "Daily_EQMT", "Daily_ITEM", "Daily_DATE"};
        const QList<std::pair<const char*, std::function<void()>>> ways{
            {"a statement",
             [&] {
                 database.execute("INSERT INTO Check_Daily (Daily_MEMBER) VALUES (?)", {nul});
             }},
            {"a bulk append",
             [&] {
                 daily.appendValues(fields, {"m1", "E1", "W", "2011/05/05", nul, "E1", "W", "x"});
             }},
            {"appending missing rows, as saving does", [&] {
                 Transaction saving(database, Database::Access::Write, Transaction::Unfinished::RollBack);
                 QVariantList values;
                 for (int i = 0; i < 201; ++i)
                     values << (i == 200 ? nul : QStringLiteral("m%1").arg(i)) << "E1"
                            << "W"
                            << "2011/05/05";
                 daily.appendMissingValues(fields, values);
                 saving.commit();
             }}};
        for (const auto& [way, work] : ways) {
            const std::optional<DataError> failure = failureOf(work);
            QVERIFY2(failure && failure->message().contains(QLatin1String("NUL character")), way);
            QCOMPARE(db.rows().inDaily(), QStringList());
        }
    }

    // A transaction that a failed statement aborted cannot be committed as if it had done its work.
    void aTransactionAbortedByAFailureIsNotCommitted()
    {
        SKIP_ON_SQLITE("a failed statement on SQLite leaves the rest of its transaction in force");
        TestDatabases db;
        Database database(db.aliases().standard1);
        database.begin(Database::Access::Write);
        database.execute("INSERT INTO Check_Daily (Daily_MEMBER) VALUES (?)", {QStringLiteral("m1")});
        QVERIFY(failureOf([&] { database.execute("SELECT 1 / 0"); }).has_value());
        const std::optional<DataError> failure = failureOf([&] { database.commit(); });
        QVERIFY(failure.has_value());
        QVERIFY2(failure->message().contains(QLatin1String("rolled back")), qPrintable(failure->message()));
        QCOMPARE(db.rows().inDaily(), QStringList());
        QCOMPARE(database.select("SELECT 1", {}).rows.size(), 1);
    }

    // The server, a firewall or a pooler ends a connection that sat idle: the next command outside a transaction
    // connects again; inside a transaction the work is gone and the command says the connection was lost, and the
    // one after it connects again.
    void aConnectionTheServerDropsWhileIdleIsMadeAgain()
    {
        SKIP_ON_SQLITE("a SQLite file has no connection to drop");
        TestDatabases db;
        Database database(db.aliases().standard1);
        const auto backend = [&] {
            return database.select("SELECT pg_backend_pid()", {}).rows.at(0).at(0);
        };
        const QVariant first = backend();
        database.execute("SET idle_session_timeout = 100");
        QThread::msleep(400);
        const QVariant second = backend();
        QVERIFY(second != first);

        database.execute("SET idle_in_transaction_session_timeout = 100");
        database.begin(Database::Access::Write);
        database.execute("INSERT INTO Check_Daily (Daily_MEMBER) VALUES (?)", {QStringLiteral("m1")});
        QThread::msleep(400);
        const std::optional<DataError> failure =
            failureOf([&] { database.execute("INSERT INTO Check_Daily (Daily_MEMBER) VALUES (?)", {"m2"}); });
        QVERIFY(failure.has_value());
        QCOMPARE(failure->kind(), DataError::Kind::ConnectionLost);
        QVERIFY(!database.inTransaction());
        QVERIFY(backend() != second);
        QCOMPARE(db.rows().inDaily(), QStringList());
    }
};

REGISTER_TEST(TestServerStatements)

#include "TestServerStatements.moc"
