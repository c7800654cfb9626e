#pragma once

#include <functional>

// Told how far a long read has come (done of total steps); returning false stops it.
using ReadProgress = std::function<bool(int done, int total)>;

// The steps of a read, told to its progress before each step and, within one, every few hundred rows, so that a
// window repaints while a single long statement reads. A stop asked for is thrown as ReadSteps::Stopped, out of a
// row handler too, and the read answers nothing.
class ReadSteps
{
public:
    struct Stopped
    {
    };

    ReadSteps(const ReadProgress& progress, int total)
        : m_progress(progress)
        , m_total(total)
    {
    }
    // Starts the next step. Throws Stopped.
    void next()
    {
        tell(m_started++);
        m_rows = 0;
    }
    // Counts a row of the step under way. Throws Stopped.
    void row()
    {
        if (++m_rows % kRowsBetweenTells == 0)
            tell(m_started > 0 ? m_started - 1 : 0);
    }

private:
    // A few milliseconds of rows on a plant: often enough to repaint, seldom enough to cost nothing.
    static constexpr int kRowsBetweenTells = 256;

    void tell(int done) const
    {
        if (m_progress && !m_progress(done, m_total))
            throw Stopped{};
    }

    const ReadProgress& m_progress;
    int m_total;
    int m_started = 0; // steps begun
    long long m_rows = 0;
};
