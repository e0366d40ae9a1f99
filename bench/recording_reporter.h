#pragma once
// A console reporter that also keeps, for every benchmark, the median real time per iteration over its
// repetitions (a single run counts as one repetition), so a benchmark's main() can print the ratios of our
// code to the method it is compared with. Aggregate rows (mean, median, stddev, cv) are not times of runs
// and are left out.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
        // Keyed by the family name and argument, without the min_time or repeats suffix.
        const std::string key = run.run_name.function_name + "/" + run.run_name.args;
        std::vector<double>& all = m_all[key];
        all.push_back(run.real_accumulated_time / static_cast<double>(run.iterations) * 1e3);
        m_ms[key] = Median(all);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  /// Median milliseconds per iteration over the repetitions, keyed "function/args".
  std::map<std::string, double> m_ms;
  /// Milliseconds per iteration of every repetition, in the order run.
  std::map<std::string, std::vector<double>> m_all;

 private:
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  }
};
