/*
 * Examines one database, without changing it, for rows that planning or the views would misread,
 * and renders the outcome as text or JSON. run opens a read transaction and hands over to Checker,
 * whose checks build queries from quoted names, walk the rows and gather each problem in a
 * Finding: a full count and a few example rows. Checks that SQL can decide alone go through
 * rowsOf, many of them by way of missing; dates and frequencies are judged in C++ instead, value
 * by value. Findings with a count of 0 stay in the list: text leaves them out, json keeps them.
 */
#include "DatabaseCheck.h"

#include "Clock.h"
#include "Database.h"
#include "DateText.h"
#include "PlanningCheck.h"
#include "SchemaCatalog.h"
#include "Transaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

using DatabaseCheck::Example;
using DatabaseCheck::Finding;

// The count grows even when the examples are full, so it is the true total while the examples are
// only the first few. A group of 3 rows passed with rows = 3 adds 3 to the count but a single
// example.
void note(Finding& finding, Example example, qint64 rows = 1)
{
    finding.count += rows;
    if (finding.examples.size() < DatabaseCheck::kMaxExamples)
        finding.examples << std::move(example);
}

// Serves one run: findings gather in m_findings in the order the checks ran, which is also the
// order of the reports, and nothing empties the list, so a second run on the same object would
// repeat them.
class Checker
{
public:
    explicit Checker(Database& db)
        : m_db(db)
    {
    }

    QList<Finding> run()
    {
        // The catalogue lists the tables of more than one database; those under another alias are
        // not looked for in this one.
        for (const auto& info : SchemaCatalog::tables()) {
            if (info.alias != m_db.alias())
                continue;
            for (const auto& candidate : info.fields) {
                using enum SchemaCatalog::FieldKind;
                if (candidate.kind == Date || candidate.kind == DateText)
                    dates(info, candidate.name);
            }
        }
        // The local database gets the date checks only. The checks from here on name their tables
        // outright, whatever the alias, so they must not run there.
        if (m_db.alias() == QLatin1String(SchemaCatalog::kLocalDb))
            return m_findings;
        frequencies();
        // The positions matter: the first four names are member, equipment, kind and date, and
        // they serve both as the grouping columns and as the labels of the examples.
        const QStringList daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily).list();
        // The count takes in every row of a group, not just the surplus: three equal rows give one
        // example with rows 3 and add 3 to the count, though two of them would be enough to
        // remove. GROUP BY puts nulls together, so rows that share a null count as equal too.
        rowsOf({"Check_Daily.duplicates", "daily rows sharing member, equipment, kind and date with another row",
                QStringLiteral("SELECT %1, %2, %3, %4, COUNT(*) FROM %5 GROUP BY %1, %2, %3, %4 HAVING COUNT(*) > 1 "
                               "ORDER BY %1, %2, %3, %4")
                    .arg(m_db.quotedField(SchemaCatalog::kDaily, daily[0]),
                         m_db.quotedField(SchemaCatalog::kDaily, daily[1]),
                         m_db.quotedField(SchemaCatalog::kDaily, daily[2]),
                         m_db.quotedField(SchemaCatalog::kDaily, daily[3]), table(SchemaCatalog::kDaily)),
                daily, true});
        missing("Check_Response.unknown_member", "responsibilities naming a member that Check_Member lacks",
                "Check_Response", {"Response_MEMBER", "Response_EQMT"}, "Check_Member", "Member_ID", "Response_MEMBER");
        missing("Check_Response.unknown_equipment", "responsibilities naming equipment that Check_Equipment lacks",
                "Check_Response", {"Response_MEMBER", "Response_EQMT"}, "Check_Equipment", "Equipment_ID",
                "Response_EQMT");
        missing("Check_Item.unknown_kind", "items naming a kind that Check_Kind lacks", "Check_Item",
                {"Item_ID", "Item_check"}, "Check_Kind", "Kind_ID", "Item_check");
        resultsWithoutResponsibility();
        missing("Check_Capacity.unknown_member", "hours per day of a member that Check_Member lacks", "Check_Capacity",
                {"Member_ID", "Hours_Per_Day"}, "Check_Member", "Member_ID", "Member_ID");
        missing("Check_KindHours.unknown_kind", "planned hours of a kind that Check_Kind lacks", "Check_KindHours",
                {"Kind_ID", "Hours"}, "Check_Kind", "Kind_ID", "Kind_ID");
        m_findings << PlanningCheck::run(m_db, Clock::today());
        othersMayCreateInTheSchema();
        return m_findings;
    }

private:
    // Describes one check that a single statement decides. The names in fields must follow the
    // order of the selected columns, since values are matched to them by position.
    struct Rows
    {
        const char* check;
        const char* title;
        QString sql;
        QStringList fields; // the statement's columns, then the row count when grouped
        bool grouped = false;
    };

    QString table(const char* name) { return m_db.quotedTable(QLatin1String(name)); }
    // Whether the database holds a table; one that later versions added may be missing, and then holds nothing.
    bool present(const QString& name) { return !SchemaCatalog::find(name)->optional || m_db.hasTable(name); }
    QString field(const char* tableName, const char* name)
    {
        return m_db.quotedField(QLatin1String(tableName), QLatin1String(name));
    }

    // Every row a statement yields is a finding.
    void rowsOf(const Rows& rows)
    {
        Finding finding{QLatin1String(rows.check), QLatin1String(rows.title), 0, {}};
        // A statement that yields no row still leaves a finding with count 0, so the check shows
        // up as having run.
        m_db.forEachRow(rows.sql, {}, [&](const ResultRow& query) {
            Example example;
            for (qsizetype i = 0; i < rows.fields.size(); ++i)
                example << std::pair{rows.fields[i], query.value(int(i))};
            qint64 count = 1;
            if (rows.grouped) {
                // COUNT(*) is selected right after the named columns, so its index equals the
                // number of names: with three fields it is column 3, counting from 0.
                count = query.value(int(rows.fields.size())).toLongLong();
                example << std::pair{QStringLiteral("rows"), QVariant(count)};
            }
            note(finding, std::move(example), count);
        });
        m_findings << finding;
    }

    // Rows of a table whose reference field names no row of another table; none in a table the database lacks.
    void missing(const char* check, const char* title, const char* tableName, const QStringList& fields,
                 const char* target, const char* targetField, const char* reference)
    {
        // A count of 0 is recorded rather than nothing, so the list of checks stays the same
        // whether or not the table is there.
        if (!present(QLatin1String(tableName))) {
            m_findings << Finding{QLatin1String(check), QLatin1String(title), 0, {}};
            return;
        }
        QStringList columns;
        for (const auto& name : fields)
            columns << QStringLiteral("r.") + m_db.quotedField(QLatin1String(tableName), name);
        // A null reference is reported as well: comparing it with any key is never true, so NOT
        // EXISTS holds. The column list is used again for ORDER BY, which keeps the choice of
        // examples steady between runs on the same data.
        rowsOf({check, title,
                QStringLiteral("SELECT %1 FROM %2 AS r WHERE NOT EXISTS (SELECT 1 FROM %3 AS t WHERE t.%4 = r.%5) "
                               "ORDER BY %1")
                    .arg(columns.join(QStringLiteral(", ")), table(tableName), table(target),
                         field(target, targetField), field(tableName, reference)),
                fields});
    }

    // A responsibility is a member's equipment with a kind the equipment needs, as pre-scheduling reads them.
    void resultsWithoutResponsibility()
    {
        const QString member = field("Check_Results", "Results_MEMBER");
        const QString equipment = field("Check_Results", "Results_EQMT");
        const QString kind = field("Check_Results", "Results_ITEM");
        // A result passes when a responsibility has its member and equipment, an item gives that
        // equipment its kind, and the kind itself exists; if any of the three links is lacking, it
        // is reported. Results are grouped by the trio, so 40 results of one missing
        // responsibility make one example and add 40 to the count. The first arg call fills %1 to
        // %9 and the second %10 to %12, so a new placeholder must keep to that order.
        rowsOf({"Check_Results.no_responsibility",
                "results of a responsibility that does not exist",
                QStringLiteral("SELECT r.%1, r.%2, r.%3, COUNT(*) FROM %4 AS r WHERE NOT EXISTS (SELECT 1 FROM %5 AS p "
                               "JOIN %6 AS i ON i.%7 = p.%8 JOIN %9 AS k ON k.%10 = i.%11 WHERE p.%12 = r.%1 AND "
                               "p.%8 = r.%2 AND i.%11 = r.%3) GROUP BY r.%1, r.%2, r.%3 ORDER BY r.%1, r.%2, r.%3")
                    .arg(member, equipment, kind, table("Check_Results"), table("Check_Response"), table("Check_Item"),
                         field("Check_Item", "Item_ID"), field("Check_Response", "Response_EQMT"), table("Check_Kind"))
                    .arg(field("Check_Kind", "Kind_ID"), field("Check_Item", "Item_check"),
                         field("Check_Response", "Response_MEMBER")),
                {"Results_MEMBER", "Results_EQMT", "Results_ITEM"},
                true});
    }

    // A role's own table or function in the tables' schema could stand in for theirs (a name found first on a
    // search path): only the schema's owner should create objects there.
    void othersMayCreateInTheSchema()
    {
        const auto others = m_db.othersWhoMayCreate();
        // An engine without roles leaves no finding at all, unlike one that has roles but none to
        // report, which leaves a finding with count 0.
        if (!others)
            return; // no roles: nothing to find
        Finding finding{QStringLiteral("schema.others_may_create"),
                        QStringLiteral("roles other than its owner that may create objects in the schema holding the "
                                       "tables"),
                        0,
                        {}};
        for (const auto& [schema, role] : *others)
            note(finding, {{QStringLiteral("schema"), schema}, {QStringLiteral("role"), role}});
        m_findings << finding;
    }

    // Each date value read by the one rule; a date must also be in the form the table keeps, or comparisons made
    // inside the engine (the daily view's range, for one) miss it.
    void dates(const SchemaCatalog::TableInfo& info, const QString& dateField)
    {
        // The whole row is read, not only the date, because an example shows every field so that
        // the row can be found again.
        const QStringList fields = info.fieldNames();
        const qsizetype dateIndex = fields.indexOf(dateField);
        // Decides which form counts as the right one: the engine's own date value for a Date
        // field, the padded text for a DateText field.
        const bool storedAsDate = info.fields[dateIndex].kind == SchemaCatalog::FieldKind::Date;
        const QString& name = dateField;
        Finding notDates{
            name + QStringLiteral(".not_a_date"), name + QStringLiteral(" values that are not dates"), 0, {}};
        Finding otherForm{name + QStringLiteral(".other_form"),
                          name + (storedAsDate ? QStringLiteral(" dates not in the form the engine stores them in")
                                               : QStringLiteral(" dates not written as YYYY/MM/DD")),
                          0,
                          {}};
        if (!present(info.name)) {
            m_findings << notDates << otherForm;
            return;
        }
        QStringList columns;
        for (const auto& field : fields)
            columns << m_db.quotedField(info.name, field);
        m_db.forEachRow(
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), m_db.quotedTable(info.name)),
            {}, [&](const ResultRow& query) {
                const QVariant value = query.value(int(dateIndex));
                const DateText::StoredDate stored = DateText::readStored(value);
                // A value that stands for no date is no problem here and goes into neither
                // finding.
                if (stored.kind == DateText::StoredDay::None)
                    return;
                // In a text field 2011/4/28 reads as a day, but format gives 2011/04/28, so the
                // value goes to otherForm. The difference matters because texts compare character
                // by character: 2011/4/28 sorts after 2011/10/01, as 4 is greater than 1, and a
                // range would place it wrongly. A value that yields no day at all goes to
                // notDates.
                const bool oneForm = stored.kind == DateText::StoredDay::Day &&
                                     (storedAsDate ? value == m_db.storedDate(stored.day)
                                                   : value.toString() == DateText::format(stored.day));
                if (oneForm)
                    return;
                Example example;
                for (qsizetype i = 0; i < fields.size(); ++i)
                    example << std::pair{fields[i], query.value(int(i))};
                note(stored.kind == DateText::StoredDay::Day ? otherForm : notDates, std::move(example));
            });
        m_findings << notDates << otherForm;
    }

    // Pre-scheduling steps by a kind's frequency: it must be a whole, positive number of days.
    void frequencies()
    {
        // Each kind lands in at most one of the three findings, by the first test that fits.
        Finding empty{QStringLiteral("Kind_Freq.empty"), QStringLiteral("kinds without a frequency"), 0, {}};
        Finding notWhole{QStringLiteral("Kind_Freq.not_a_whole_number"),
                         QStringLiteral("kinds whose frequency is not a whole number"),
                         0,
                         {}};
        Finding notPositive{
            QStringLiteral("Kind_Freq.not_positive"), QStringLiteral("kinds whose frequency is not positive"), 0, {}};
        const QString id = field("Check_Kind", "Kind_ID");
        m_db.forEachRow(
            QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                .arg(id, field("Check_Kind", "Kind_Freq"), table("Check_Kind")),
            {}, [&](const ResultRow& query) {
                const QVariant frequency = query.value(1);
                Example example{{QStringLiteral("Kind_ID"), query.value(0)}, {QStringLiteral("Kind_Freq"), frequency}};
                // Going through text lets one rule judge whatever the column holds, as SQLite may
                // keep a text in a number column. Spaces around the number are ignored.
                const QString text = frequency.toString().trimmed();
                bool ok = false;
                const double days = text.toDouble(&ok);
                if (frequency.isNull() || text.isEmpty())
                    note(empty, std::move(example));
                else if (!ok || !std::isfinite(days) || days != std::trunc(days))
                    note(notWhole, std::move(example));
                else if (days <= 0)
                    note(notPositive, std::move(example));
            });
        m_findings << empty << notWhole << notPositive;
    }

    Database& m_db;
    QList<Finding> m_findings;
};

// Numbers and NULL stand bare and everything else is quoted, so a reader can tell the number 7
// from the text "7", a null from the text "NULL", and see spaces at the ends of a text.
QString shown(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    const int type = value.metaType().id();
    if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double)
        return value.toString();
    return u'"' + value.toString() + u'"';
}

} // namespace

namespace DatabaseCheck {

// Goes by the counts, not by whether the list is empty, because checks that found nothing are in
// the list too.
bool Report::clean() const
{
    for (const auto& finding : findings) {
        if (finding.count > 0)
            return false;
    }
    return true;
}

Report run(Database& db)
{
    // Declared before the checks so that they all run inside it. It is never committed; rolling
    // back loses nothing, as the checks only read.
    Transaction snapshot(db, Database::Access::Read, Transaction::Unfinished::RollBack);
    return {db.alias(), db.location(), Checker(db).run()};
}

QString text(const Report& report)
{
    QString out = QStringLiteral("%1 (%2): ").arg(report.alias, report.location);
    if (report.clean())
        return out + QStringLiteral("no problems found\n");
    out += QStringLiteral("problems found\n");
    for (const auto& finding : report.findings) {
        // Only checks that found something are printed; json is the form that also tells which
        // checks ran.
        if (finding.count == 0)
            continue;
        // The count may be higher than the number of example lines below it, as examples stop at
        // kMaxExamples. The name in brackets is the one json gives under "check".
        out += QStringLiteral("%1: %2 (%3)\n").arg(finding.title).arg(finding.count).arg(finding.check);
        for (const auto& example : finding.examples) {
            QStringList fields;
            for (const auto& [name, value] : example)
                fields << name + u' ' + shown(value);
            out += QStringLiteral("    ") + fields.join(QStringLiteral(", ")) + u'\n';
        }
    }
    return out;
}

QByteArray json(const Report& report)
{
    QJsonArray checks;
    for (const auto& finding : report.findings) {
        QJsonArray examples;
        for (const auto& example : finding.examples) {
            QJsonObject row;
            for (const auto& [name, value] : example)
                row.insert(name, value.isNull() ? QJsonValue() : QJsonValue::fromVariant(value));
            // The null test comes before the conversion so that a NULL becomes a JSON null
            // whatever type the variant carries. QJsonObject keeps its keys sorted, so fields come
            // out by name and not in the table's order.
            examples << row;
        }
        checks << QJsonObject{{QStringLiteral("check"), finding.check},
                              {QStringLiteral("title"), finding.title},
                              {QStringLiteral("count"), finding.count},
                              {QStringLiteral("examples"), examples}};
    }
    const QJsonObject object{{QStringLiteral("alias"), report.alias},
                             {QStringLiteral("location"), report.location},
                             {QStringLiteral("clean"), report.clean()},
                             {QStringLiteral("checks"), checks}};
    // Compact form has no line breaks of its own, so each report is exactly one line, ended by the
    // newline added here.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace DatabaseCheck
