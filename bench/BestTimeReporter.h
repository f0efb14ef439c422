// A console reporter that also keeps the fastest repetition of each
// benchmark, so a bench can print our figure beside its anchor's.
#ifndef BENCH_BESTTIMEREPORTER_H
#define BENCH_BESTTIMEREPORTER_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Keeps the fastest repetition of each benchmark (CPU time per iteration).
class BestTimeReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const std::string name = run.run_name.function_name;
            const double time = run.GetAdjustedCPUTime();
            auto found = best.find(name);
            if (found == best.end() || time < found->second)
                best[name] = time;
        }
    }

    std::map<std::string, double> best;
};

#endif // BENCH_BESTTIMEREPORTER_H
