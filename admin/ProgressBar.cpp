/*
 * Draws a progress line over itself on a terminal and wipes it on destruction. The constructor
 * decides once whether the stream is a terminal; update() draws at most once per interval, and the
 * destructor clears the line only if one was drawn.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <unistd.h>
#include <utility>

namespace {
constexpr int kBarWidth = 30;
constexpr int kRedrawMs = 100;
} // namespace

ProgressBar::ProgressBar(std::FILE* stream, qint64 total, QString unit)
    : m_stream(stream)
    , m_total(total)
    , m_unit(std::move(unit))
    , m_shown(isatty(fileno(stream)) == 1)
{
}

ProgressBar::~ProgressBar()
{
    if (m_drawn) {
        std::fputs("\r\033[K", m_stream);
        std::fflush(m_stream);
    }
}

void ProgressBar::update(qint64 done, qint64 counted)
{
    // The first call draws at once, since m_sinceDrawn is started only after a draw.
    if (!m_shown || (m_drawn && m_sinceDrawn.elapsed() < kRedrawMs))
        return;
    const QString note = QStringLiteral("%1 %2").arg(counted).arg(m_unit);
    std::fputs(("\r" + line(done, m_total, note, kBarWidth) + "\033[K").toUtf8().constData(), m_stream);
    std::fflush(m_stream);
    m_drawn = true;
    m_sinceDrawn.start();
}

QString ProgressBar::line(qint64 done, qint64 total, const QString& note, int width)
{
    // A total of zero or less shows 0%, and work beyond the total stays at 100%. 45 of 60 gives
    // 0.75, so 22 of 30 cells and 75%.
    const double share = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0.0;
    const int filled = int(share * width);
    return QStringLiteral("[%1%2] %3% %4")
        .arg(QString(filled, u'#'), QString(width - filled, u' '))
        .arg(int(share * 100), 3)
        .arg(note);
}
