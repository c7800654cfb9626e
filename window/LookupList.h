#pragma once

#include <QComboBox>

class LookupSource;

// A selector listing the identifiers of a table. It starts empty, offers no empty entry, and keeps the value the
// user picked when its table is reopened: once picked, a selection can be changed but not removed.
class LookupList : public QComboBox
{
    Q_OBJECT

public:
    explicit LookupList(QWidget* parent = nullptr);

    void bind(LookupSource& source);

private:
    void restorePick();

    QString m_picked;
};
