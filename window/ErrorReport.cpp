/*
 * Turns a DataError into the sentences a planner reads and the detail support staff read, and
 * shows such texts in a dialog. Two static functions build the strings, and the constructor only
 * lays out what it is given, so it needs no DataError itself. The detail starts hidden behind a
 * toggle, and the dialog resizes when that toggle changes.
 */
#include "ErrorReport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// An empty result means that the kind says nothing by itself, and sentencesFor then leaves the
// line out.
QString causeSentence(DataError::Kind kind)
{
    // There is no default branch, so that a compiler which checks enum switches can point here
    // when a kind is added.
    switch (kind) {
    case DataError::Kind::Busy:
        return ErrorReport::tr("Another user is using the shared data; please try again in a moment.");
    case DataError::Kind::DiskFull:
        return ErrorReport::tr("The disk is full; free some space, then try again.");
    case DataError::Kind::ReadOnly:
        return ErrorReport::tr("A database cannot be written; ask your administrator to check its access rights.");
    case DataError::Kind::PermissionDenied:
        return ErrorReport::tr("Your account may not make this change: only an administrator may change results "
                               "and master data.");
    case DataError::Kind::ConnectionLost:
        return ErrorReport::tr("The connection to the database server was lost; please try again.");
    case DataError::Kind::Serialization:
        return ErrorReport::tr("Another user's change got in the way; please try again.");
    case DataError::Kind::Stopped:
        return ErrorReport::tr("The work was stopped as you asked.");
    case DataError::Kind::FileReplaced:
        return ErrorReport::tr("A database file was removed or replaced while the window was open, so the window "
                               "no longer reaches the file now in its place; close the window and start it again.");
    case DataError::Kind::General:
        break;
    }
    return {};
}
} // namespace

QString ErrorReport::sentencesFor(const DataError& error, const QString& fallback)
{
    // A Busy error with an outcome gives two lines, a General error with an outcome gives the
    // outcome alone, and a General error without one gives the fallback.
    QStringList sentences;
    if (const QString cause = causeSentence(error.kind()); !cause.isEmpty())
        sentences << cause;
    if (!error.outcome().isEmpty())
        sentences << error.outcome();
    // An empty fallback gives way to the general sentence, so the dialog still has something to
    // say.
    if (sentences.isEmpty())
        sentences << (fallback.isEmpty() ? tr("The command could not be completed; the details say why.") : fallback);
    return sentences.join(u'\n');
}

QString ErrorReport::detailOf(const DataError& error)
{
    // Without engine text the label would introduce nothing, so the failure stands alone.
    if (error.engineText().isEmpty())
        return error.failure();
    return error.failure() + u'\n' + tr("The engine's own words: %1").arg(error.engineText());
}

ErrorReport::ErrorReport(QWidget* parent, const QString& sentences, const QString& detail, Severity severity)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("檢查預定排程"));
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const auto standardIcon =
        severity == Severity::Error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
    icon->setPixmap(style()->standardIcon(standardIcon, nullptr, this).pixmap(size, size));
    auto* text = new QLabel(sentences, this);
    text->setObjectName(QStringLiteral("sentences"));
    text->setWordWrap(true);
    // Lets the user select the sentences and copy them into a message.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);

    auto* toggle = new QToolButton(this);
    toggle->setObjectName(QStringLiteral("detailsToggle"));
    toggle->setText(tr("Details"));
    toggle->setCheckable(true);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    auto* details = new QPlainTextEdit(detail, this);
    details->setObjectName(QStringLiteral("details"));
    details->setReadOnly(true);
    details->setVisible(false);
    details->setMinimumHeight(120);
    // Both captured widgets are children of the dialog, which is also the connection's context, so
    // the lambda cannot run after they are gone. adjustSize comes after the visibility change
    // because the size hint leaves hidden widgets out.
    connect(toggle, &QToolButton::toggled, this, [toggle, details, this](bool shown) {
        toggle->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
        details->setVisible(shown);
        adjustSize();
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(toggle, 0, Qt::AlignLeft);
    layout->addWidget(details);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}
