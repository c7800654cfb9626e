#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

// Timing and memory readings for the benchmark: pairs timed alternately in one run, medians of several runs.
namespace BenchTiming {

template <typename Work> double milliseconds(Work&& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Pair
{
    double ours = 0;
    double limit = 0;
    double ratio() const { return limit > 0 ? ours / limit : 0; }
};

// Runs ours and the limit runs times each, alternating which goes first; each run reports how many milliseconds it
// took. Returns the medians.
inline Pair alternateTimed(int runs, const std::function<double()>& ours, const std::function<double()>& limit)
{
    std::vector<double> oursTimes;
    std::vector<double> limitTimes;
    for (int run = 0; run < runs; ++run) {
        const bool oursFirst = run % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == oursFirst)
                oursTimes.push_back(ours());
            else
                limitTimes.push_back(limit());
        }
    }
    return {median(oursTimes), median(limitTimes)};
}

// The same for work timed as a whole, with an optional set-up before each run that is not timed.
inline Pair alternate(int runs, const std::function<void()>& ours, const std::function<void()>& limit,
                      const std::function<void()>& setUp = {})
{
    const auto timed = [&](const std::function<void()>& work) {
        return [&] {
            if (setUp)
                setUp();
            return milliseconds(work);
        };
    };
    return alternateTimed(runs, timed(ours), timed(limit));
}

// The process's resident memory now, and at its highest so far, in kilobytes.
long residentKilobytes();
long peakResidentKilobytes();

} // namespace BenchTiming
