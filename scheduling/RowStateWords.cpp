#include "RowStateWords.h"

#include <QCoreApplication>

namespace {
// The source texts; the translations hold the planner's words.
constexpr auto kTitle = QT_TRANSLATE_NOOP("RowStateWords", "Status");
constexpr auto kDone = QT_TRANSLATE_NOOP("RowStateWords", "done");
constexpr auto kPlanned = QT_TRANSLATE_NOOP("RowStateWords", "planned");
} // namespace

namespace RowStateWords {

QString title()
{
    return QCoreApplication::translate("RowStateWords", kTitle);
}

QString of(DailyRowState state)
{
    switch (state) {
    case DailyRowState::Ordinary:
        return {};
    case DailyRowState::Planned:
        return QCoreApplication::translate("RowStateWords", kPlanned);
    case DailyRowState::Done:
        return QCoreApplication::translate("RowStateWords", kDone);
    }
    return {};
}

bool isTitle(const QString& text)
{
    // The zh_TW translation's title, and "Done", which the admin tool's export wrote before the words were shared.
    static const QStringList known{QLatin1String(kTitle), QStringLiteral("狀態"), QStringLiteral("Done")};
    const QString trimmed = text.trimmed();
    return trimmed.compare(title(), Qt::CaseInsensitive) == 0 || known.contains(trimmed, Qt::CaseInsensitive);
}

} // namespace RowStateWords
