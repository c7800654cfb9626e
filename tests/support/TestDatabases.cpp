#include "TestDatabases.h"

#include "Transaction.h"

#include <QFile>

namespace {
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

TestDatabases::TestDatabases()
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder");
}

DatabaseAliases TestDatabases::aliases() const
{
    return AliasResolver::embeddedDefault(m_dir.path());
}

QString TestDatabases::configurationFile()
{
    data(); // the files exist before a configuration names them
    const QString path = m_dir.filePath(QStringLiteral("databases.ini"));
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        file.write("[standard1]\ndriver = sqlite\npath = standard1.db\n\n"
                   "[Local_DB]\ndriver = sqlite\npath = Local_DB.db\n");
    }
    return path;
}

DatabaseAliases TestDatabases::configuredAliases()
{
    return AliasResolver::fromFile(configurationFile());
}

DataModule& TestDatabases::data()
{
    if (!m_data)
        m_data = std::make_unique<DataModule>(aliases());
    return *m_data;
}

void TestDatabases::addKind(const QString& kind, const QVariant& frequencyDays)
{
    data().standard1.execute(QStringLiteral("INSERT OR IGNORE INTO Check_Kind (Kind_ID, Kind_Freq) VALUES (?, ?)"),
                             {kind, frequencyDays});
}

void TestDatabases::addResponsibility(const QString& member, const QString& equipment, const QString& kind,
                                      const QVariant& frequencyDays)
{
    Database& shared = data().standard1;
    shared.execute(QStringLiteral("INSERT OR IGNORE INTO Check_Member (Member_ID) VALUES (?)"), {member});
    shared.execute(QStringLiteral("INSERT OR IGNORE INTO Check_Equipment (Equipment_ID) VALUES (?)"), {equipment});
    addKind(kind, frequencyDays);
    if (shared
            .select(QStringLiteral("SELECT 1 FROM Check_Response WHERE Response_MEMBER = ? AND Response_EQMT = ?"),
                    {member, equipment})
            .rows.isEmpty()) {
        shared.execute(QStringLiteral("INSERT INTO Check_Response (Response_MEMBER, Response_EQMT) VALUES (?, ?)"),
                       {member, equipment});
    }
    if (shared
            .select(QStringLiteral("SELECT 1 FROM Check_Item WHERE Item_ID = ? AND Item_check = ?"), {equipment, kind})
            .rows.isEmpty()) {
        shared.execute(QStringLiteral("INSERT INTO Check_Item (Item_ID, Item_check) VALUES (?, ?)"), {equipment, kind});
    }
}

void TestDatabases::addResult(const QString& member, const QString& equipment, const QString& kind,
                              const QVariant& storedDate, const QVariant& hours)
{
    data().standard1.execute(QStringLiteral("INSERT INTO Check_Results (Results_MEMBER, Results_EQMT, Results_ITEM, "
                                            "Results_DATE, Results_Workh) VALUES (?, ?, ?, ?, ?)"),
                             {member, equipment, kind, storedDate, hours});
}

void TestDatabases::addDaily(const QString& member, const QString& equipment, const QString& kind,
                             const QString& dateText)
{
    data().standard1.execute(
        QStringLiteral(
            "INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE) VALUES (?, ?, ?, ?)"),
        {member, equipment, kind, dateText});
}

void TestDatabases::addSchedule(const QString& member, const QString& equipment, const QString& kind,
                                const QString& dateText)
{
    data().localDb.execute(
        QStringLiteral("INSERT INTO Check_Schedule (Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE) VALUES (?, ?, ?, ?)"),
        {member, equipment, kind, dateText});
}

void TestDatabases::inOneTransaction(const std::function<void()>& writes)
{
    Transaction transaction(data().standard1, Database::Lock::Immediate, Transaction::Unfinished::RollBack);
    writes();
    transaction.commit();
}

QStringList TestDatabases::scheduleRows()
{
    return rowsOf(
        data().localDb,
        QStringLiteral("SELECT Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE FROM Check_Schedule ORDER BY rowid"));
}

QStringList TestDatabases::dailyRows()
{
    return rowsOf(
        data().standard1,
        QStringLiteral("SELECT Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE FROM Check_Daily ORDER BY rowid"));
}
