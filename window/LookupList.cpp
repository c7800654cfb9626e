/*
 * Remembers the user's pick by its text, not its row, and selects it again after each reset of the
 * source.
 */
#include "LookupList.h"

#include "LookupSource.h"

#include <QKeyEvent>

LookupList::LookupList(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    // activated comes from the user's choice only, so restorePick cannot overwrite the pick.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_picked = itemText(index);
    });
}

void LookupList::bind(LookupSource& source)
{
    setModel(&source);
    // Connected after the combo box's own handlers, which pick the first row of a new list.
    connect(&source, &QAbstractItemModel::modelReset, this, &LookupList::restorePick);
    restorePick();
}

void LookupList::restorePick()
{
    // A pick missing from the list shows as no selection but is kept, ready for a later list.
    setCurrentIndex(m_picked.isEmpty() ? -1 : findText(m_picked, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void LookupList::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        m_picked.clear();
        restorePick();
        return;
    }
    QComboBox::keyPressEvent(event);
}
