#include "LookupList.h"

#include "LookupSource.h"

#include <QAbstractItemView>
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

void LookupList::changeEvent(QEvent* event)
{
    // Qt builds the drop-down list to hand it a new font. Before the selector is first shown there is no list to hand
    // it to: one built later takes the selector's font as it is made, and the first showing measures the selector
    // again. So making the window builds no list before anyone opens one.
    if (event->type() == QEvent::FontChange && !testAttribute(Qt::WA_WState_Polished) &&
        sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow && !findChild<QAbstractItemView*>()) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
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
