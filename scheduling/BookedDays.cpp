#include "BookedDays.h"

#include "Database.h"
#include "DateText.h"
#include "Query.h"
#include "RecordedHours.h"
#include "ResultRow.h"
#include "SchemaCatalog.h"

#include <algorithm>
#include <cstdint>

namespace {

// A text's bytes as the program reads them: bytes that are no UTF-8 read as replacement characters, so that a key
// made from a row matches one made from the program's own text.
void appendText(std::string& key, QByteArrayView bytes)
{
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char byte) { return uchar(byte) < 0x80; });
    const QByteArray read = ascii ? QByteArray() : QString::fromUtf8(bytes).toUtf8();
    const QByteArrayView text = ascii ? bytes : QByteArrayView(read);
    // Each text's length first, so that no two lists of texts make one key.
    const auto size = std::uint32_t(text.size());
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(text.data(), size_t(text.size()));
}

std::optional<QDate> dayIn(const ResultRow& row, int column)
{
    const DateText::StoredDate stored = DateText::readStored(row.utf8(column));
    if (stored.kind != DateText::StoredDay::Day)
        return std::nullopt;
    return stored.day;
}

} // namespace

BookedDays::BookedDays(Database& shared, const PlanningSetup& setup, QDate from, QDate to)
    : m_kindHours(setup.kindHours)
    , m_loads(from, to)
{
    for (auto capacity = setup.capacities.cbegin(); capacity != setup.capacities.cend(); ++capacity) {
        m_loads.setCapacity(capacity.key(), capacity.value());
        std::string member;
        appendText(member, capacity.key().toUtf8());
        if (m_members.add(member) == std::int64_t(m_inspectors.size()))
            m_inspectors.push_back(m_loads.inspector(capacity.key()));
    }
    for (auto kind = setup.kindHours.cbegin(); kind != setup.kindHours.cend(); ++kind) {
        std::string bytes;
        appendText(bytes, kind.key().toUtf8());
        m_kindsWithHours.add(bytes);
    }
    readMedians(shared);
    readRecorded(shared, from, to);
    readPlanned(shared, from, to);
}

BookedDays::Inspection* BookedDays::inspectionOf(const ResultRow& row)
{
    m_key.clear();
    appendText(m_key, row.utf8(0));
    const std::size_t memberBytes = m_key.size();
    appendText(m_key, row.utf8(1));
    appendText(m_key, row.utf8(2));
    // Rows of one inspection often come together.
    if (m_key != m_lastKey) {
        m_lastKey = m_key;
        m_last = m_inspectionKeys.find(m_key);
        if (m_last == KeyNumbers::kNone) {
            const std::int64_t member = m_members.find(std::string_view(m_key).substr(0, memberBytes));
            if (member == KeyNumbers::kNone)
                return nullptr;
            Inspection inspection{.inspector = m_inspectors[member]};
            if (const auto kind = m_kindHours.constFind(row.text(2)); kind != m_kindHours.cend()) {
                inspection.hours = *kind;
                inspection.kindHoursSet = true;
            }
            m_last = m_inspectionKeys.add(m_key);
            m_inspections.push_back(std::move(inspection));
        }
    }
    return m_last == KeyNumbers::kNone ? nullptr : &m_inspections[m_last];
}

const BookedDays::Inspection* BookedDays::find(const InspectionKey& key) const
{
    std::string bytes;
    for (const QString* text : {&key.member, &key.equipment, &key.kind})
        appendText(bytes, text->toUtf8());
    const std::int64_t number = m_inspectionKeys.find(bytes);
    return number == KeyNumbers::kNone ? nullptr : &m_inspections[number];
}

MilliHours BookedDays::plannedHours(const InspectionKey& key) const
{
    if (const auto kind = m_kindHours.constFind(key.kind); kind != m_kindHours.cend())
        return *kind;
    const Inspection* inspection = find(key);
    return inspection ? inspection->hours : kDefaultHours;
}

QList<qint64> BookedDays::plannedDays(const InspectionKey& key) const
{
    const Inspection* inspection = find(key);
    return inspection ? inspection->planned : QList<qint64>();
}

void BookedDays::readMedians(Database& shared)
{
    // The results read in their stored order, which is faster than through an index when most are read; only the
    // hours of inspections that may need them are held.
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    shared.forEachRow(QStringLiteral("SELECT %1, %2, %3, Results_Workh FROM %4")
                          .arg(results.member, results.equipment, results.kind,
                               shared.wholeTable(QLatin1String(SchemaCatalog::kResults))),
                      {}, [&](const ResultRow& row) {
                          // Results of kinds whose hours are set give no median: they are passed over before
                          // their inspection is looked up.
                          m_key.clear();
                          appendText(m_key, row.utf8(2));
                          if (m_kindsWithHours.find(m_key) != KeyNumbers::kNone)
                              return;
                          Inspection* inspection = inspectionOf(row);
                          if (!inspection || inspection->kindHoursSet)
                              return;
                          if (const auto recorded = RecordedHours::in(row, 3))
                              inspection->recorded << *recorded;
                      });
    for (Inspection& inspection : m_inspections) {
        if (!inspection.recorded.isEmpty())
            inspection.hours = milliHours(RecordedHours::median(inspection.recorded));
        inspection.recorded = {};
    }
}

void BookedDays::readRecorded(Database& shared, QDate from, QDate to)
{
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    Query recorded(shared, QStringLiteral("recorded hours"));
    recorded.addLine(QStringLiteral("SELECT %1, %2, %3, %4, Results_Workh FROM %5 WHERE %6")
                         .arg(results.member, results.equipment, results.kind, shared.dayOf(results.date),
                              shared.quotedTable(QLatin1String(SchemaCatalog::kResults)),
                              shared.dayOnOrAfter(results.date, QStringLiteral(":FROM_DAY"))));
    recorded.bindDate(QStringLiteral("FROM_DAY"), from);
    recorded.forEachRowInPlace([&](const ResultRow& row) {
        const auto day = dayIn(row, 3);
        if (!day || *day > to)
            return;
        Inspection* inspection = inspectionOf(row);
        if (!inspection)
            return;
        inspection->done.insert(day->toJulianDay());
        inspection->inspector->book(*day, milliHours(RecordedHours::in(row, 4).value_or(0)));
    });
}

void BookedDays::readPlanned(Database& shared, QDate from, QDate to)
{
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    shared.forEachRow(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %4 >= ? AND %4 <= ?")
                          .arg(daily.member, daily.equipment, daily.kind, daily.date,
                               shared.wholeTable(QLatin1String(SchemaCatalog::kDaily))),
                      {DateText::format(from), DateText::format(to)}, [&](const ResultRow& row) {
                          Inspection* inspection = inspectionOf(row);
                          if (!inspection)
                              return;
                          const auto day = dayIn(row, 3);
                          if (!day)
                              return;
                          const qint64 julian = day->toJulianDay();
                          if (inspection->done.contains(julian))
                              return;
                          inspection->planned << julian;
                          inspection->inspector->book(*day, inspection->hours);
                      });
    for (Inspection& inspection : m_inspections) {
        // A day planned twice books its hours twice, and counts once as a day it stands on.
        std::sort(inspection.planned.begin(), inspection.planned.end());
        inspection.planned.erase(std::unique(inspection.planned.begin(), inspection.planned.end()),
                                 inspection.planned.end());
    }
}
