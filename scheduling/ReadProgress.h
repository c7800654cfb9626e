#pragma once

#include <functional>

// Told how far a long read has come (done of total steps); returning false stops it.
using ReadProgress = std::function<bool(int done, int total)>;

// The steps of a read, told to its progress one by one.
class ReadSteps
{
public:
    ReadSteps(const ReadProgress& progress, int total)
        : m_progress(progress)
        , m_total(total)
    {
    }
    // False when progress asked to stop.
    bool next() { return !m_progress || m_progress(m_done++, m_total); }

private:
    const ReadProgress& m_progress;
    int m_total;
    int m_done = 0;
};
