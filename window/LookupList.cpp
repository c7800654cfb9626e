#include "LookupList.h"

#include "LookupSource.h"

LookupList::LookupList(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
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
    setCurrentIndex(m_picked.isEmpty() ? -1 : findText(m_picked, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
