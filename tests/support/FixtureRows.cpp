/*
 * Writes fixture rows with plain SQL and reads them back as one text per row. The schedule goes
 * through local() and the other tables through shared(), two connections that are opened on first
 * use and then kept. The methods that set up kinds and responsibilities skip rows that already
 * exist, while results, daily rows and schedule rows are inserted without looking first. The read
 * methods and entry() join values with the same bar, so a test can compare the two as text.
 */
#include "FixtureRows.h"

#include "Database.h"
#include "DateText.h"
#include "Transaction.h"

namespace {

// A null value becomes empty text, so a row keeps its number of parts: "A", null and "K" give
// "A||K".
QStringList rowsOf(Database& database, const QString& sql)
{
    QStringList rows;
    for (const auto& row : database.select(sql, {}).rows) {
        QStringList values;
        for (const auto& value : row)
            values << value.toString();
        rows << values.join(u'|');
    }
    return rows;
}

} // namespace

QString entry(const QString& member, const QString& equipment, const QString& kind, const QString& date)
{
    return QStringList{member, equipment, kind, date}.join(u'|');
}

FixtureRows::FixtureRows(const DatabaseAliases& aliases)
    : m_aliases(aliases)
{
}

// Defaulted here and not in the header, because unique_ptr needs the complete Database type to
// delete it and the header only declares the class.
FixtureRows::~FixtureRows() = default;

// Later calls return the same connection, which is what lets inOneTransaction() cover the writes
// of the other methods. If opening throws, the pointer stays null and the next call tries again.
Database& FixtureRows::shared()
{
    if (!m_shared)
        m_shared = std::make_unique<Database>(m_aliases.standard1);
    return *m_shared;
}

Database& FixtureRows::local()
{
    if (!m_local)
        m_local = std::make_unique<Database>(m_aliases.localDb);
    return *m_local;
}

// The placeholders are bound by position, so the kind is passed twice: once to insert, once to
// look for. A kind that exists keeps its frequency: added with 7, it still has 7 after a call with
// 30.
void FixtureRows::addKind(const QString& kind, const QVariant& frequencyDays)
{
    shared().execute(QStringLiteral("INSERT INTO Check_Kind (Kind_ID, Kind_Freq) SELECT ?, ? "
                                    "WHERE NOT EXISTS (SELECT 1 FROM Check_Kind WHERE Kind_ID = ?)"),
                     {kind, frequencyDays, kind});
}

// May be called repeatedly with overlapping values. After A, E1, K1, a call with A, E2, K1 adds
// the equipment and its two links, and leaves the member and the kind as they are. The member,
// equipment and kind go in before the rows that refer to them.
void FixtureRows::addResponsibility(const QString& member, const QString& equipment, const QString& kind,
                                    const QVariant& frequencyDays)
{
    Database& db = shared();
    db.execute(QStringLiteral("INSERT INTO Check_Member (Member_ID) SELECT ? "
                              "WHERE NOT EXISTS (SELECT 1 FROM Check_Member WHERE Member_ID = ?)"),
               {member, member});
    db.execute(QStringLiteral("INSERT INTO Check_Equipment (Equipment_ID) SELECT ? "
                              "WHERE NOT EXISTS (SELECT 1 FROM Check_Equipment WHERE Equipment_ID = ?)"),
               {equipment, equipment});
    addKind(kind, frequencyDays);
    db.execute(QStringLiteral("INSERT INTO Check_Response (Response_MEMBER, Response_EQMT) SELECT ?, ? WHERE NOT "
                              "EXISTS (SELECT 1 FROM Check_Response WHERE Response_MEMBER = ? AND Response_EQMT = ?)"),
               {member, equipment, member, equipment});
    // This link holds no member, so a kind added here belongs to the equipment for whoever is
    // responsible for it.
    db.execute(QStringLiteral("INSERT INTO Check_Item (Item_ID, Item_check) SELECT ?, ? WHERE NOT "
                              "EXISTS (SELECT 1 FROM Check_Item WHERE Item_ID = ? AND Item_check = ?)"),
               {equipment, kind, equipment, kind});
}

// The date is bound as given, so the caller must pass it in the form the database stores.
void FixtureRows::addResult(const QString& member, const QString& equipment, const QString& kind,
                            const QVariant& storedDate, const QVariant& hours)
{
    shared().execute(QStringLiteral("INSERT INTO Check_Results (Results_MEMBER, Results_EQMT, Results_ITEM, "
                                    "Results_DATE, Results_Workh) VALUES (?, ?, ?, ?, ?)"),
                     {member, equipment, kind, storedDate, hours});
}

void FixtureRows::addDaily(const QString& member, const QString& equipment, const QString& kind,
                           const QString& dateText)
{
    shared().execute(
        QStringLiteral(
            "INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE) VALUES (?, ?, ?, ?)"),
        {member, equipment, kind, dateText});
}

void FixtureRows::addCalendarDay(const QString& dateText, bool working, const QString& name)
{
    // Unlike addDaily(), which binds its date text directly, this parses the text and lets the
    // database turn the date into its stored form.
    shared().execute(QStringLiteral("INSERT INTO Check_Calendar (Calendar_DATE, Calendar_WORKING, Calendar_NAME) "
                                    "VALUES (?, ?, ?)"),
                     {shared().storedDate(DateText::parse(dateText)), working ? 1 : 0, name});
}

void FixtureRows::setCapacity(const QString& member, double hoursPerDay)
{
    shared().execute(QStringLiteral("INSERT INTO Check_Capacity (Member_ID, Hours_Per_Day) VALUES (?, ?)"),
                     {member, hoursPerDay});
}

void FixtureRows::setKindHours(const QString& kind, double hours)
{
    shared().execute(QStringLiteral("INSERT INTO Check_KindHours (Kind_ID, Hours) VALUES (?, ?)"), {kind, hours});
}

void FixtureRows::setSetting(const QString& name, const QString& value)
{
    // Deleting first makes a second call for the same name replace the value instead of adding
    // another row.
    shared().execute(QStringLiteral("DELETE FROM Check_Settings WHERE Setting_NAME = ?"), {name});
    shared().execute(QStringLiteral("INSERT INTO Check_Settings (Setting_NAME, Setting_VALUE) VALUES (?, ?)"),
                     {name, value});
}

void FixtureRows::addSchedule(const QString& member, const QString& equipment, const QString& kind,
                              const QString& dateText)
{
    local().execute(
        QStringLiteral("INSERT INTO Check_Schedule (Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE) VALUES (?, ?, ?, ?)"),
        {member, equipment, kind, dateText});
}

void FixtureRows::inOneTransaction(const std::function<void()>& writes)
{
    // Opened on the connection the add methods use, so their writes join it; addSchedule() writes
    // to the local database and stays outside. If writes() throws, commit() is not reached and the
    // transaction is left to its roll-back setting.
    Transaction transaction(shared(), Database::Access::Write, Transaction::Unfinished::RollBack);
    writes();
    transaction.commit();
}

QStringList FixtureRows::inSchedule()
{
    return rowsOf(
        local(),
        QStringLiteral("SELECT Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE FROM Check_Schedule ORDER BY rowid"));
}

QStringList FixtureRows::inScheduleWithReasons()
{
    return rowsOf(local(), QStringLiteral("SELECT Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE, Temp_REASON FROM "
                                          "Check_Schedule ORDER BY rowid"));
}

QStringList FixtureRows::inDaily()
{
    // The shared database supplies its own row key expression for the order, where the schedule
    // queries can name rowid directly.
    Database& db = shared();
    return rowsOf(db, QStringLiteral("SELECT Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE FROM Check_Daily "
                                     "ORDER BY %1")
                          .arg(db.rowKey(QStringLiteral("Check_Daily"))));
}
