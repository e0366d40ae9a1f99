#pragma once
// A console reporter that also keeps the mean real time of every run, so a benchmark's main() can print
// the ratios of our code to the method it is compared with.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        // Keyed by the family name and argument, without the min_time suffix.
        m_ms[run.run_name.function_name + "/" + run.run_name.args] =
            run.real_accumulated_time / static_cast<double>(run.iterations) * 1e3;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  /// Milliseconds per iteration, keyed "function/args".
  std::map<std::string, double> m_ms;
};
