/*
 * Attaches a completer to the line editor of a column that has a list, and commits a picked value
 * at once.
 */
#include "ListCompletion.h"

#include <QCompleter>
#include <QLineEdit>

ListCompletion::ListCompletion(QObject* parent, FontColour fontColour, QHash<int, QAbstractItemModel*> listsByColumn)
    : GridCellDelegate(parent, std::move(fontColour))
    , m_lists(std::move(listsByColumn))
{
}

QWidget* ListCompletion::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    QWidget* editor = GridCellDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Gives null for a column without a list, whose editor then stays as the base class made it.
    QAbstractItemModel* list = m_lists.value(index.column());
    if (!line || !list)
        return editor;
    // The line editor owns the completer, so both go together; the list is only borrowed and must
    // outlive them.
    auto* completer = new QCompleter(list, line);
    completer->setCompletionColumn(0);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    line->setCompleter(completer);
    // A value picked from the list reaches the row at once, as Enter would hand it over.
    connect(completer, qOverload<const QString&>(&QCompleter::activated), line,
            [this, line] { emit const_cast<ListCompletion*>(this)->commitData(line); });
    return editor;
}
