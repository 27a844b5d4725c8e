#pragma once
// The press benchmarks' reporter: prints as usual and keeps each benchmark's
// median (or its one run) for the summary rows.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <unistd.h>

// What the press at a step (Button1's tag before it) does.
inline const char* PressStep(int step) {
  return step <= 5 ? "a toss" : step == 6 ? "the reading" : step == 7 ? "the instructions" : "a new divination";
}

// Whether a run failed: Google Benchmark 1.8 put `skipped` in place of `error_occurred`.
template <typename Run>
bool Failed(const Run& run) {
  if constexpr (requires { run.error_occurred; })
    return run.error_occurred;
  else
    return run.skipped == std::remove_cvref_t<decltype(run.skipped)>::SkippedWithError;
}

class TCollector : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a log or a pipe reads clean.
  TCollector() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (Failed(run)) failed = true;
      const bool wanted = run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : run.repetitions <= 1;
      if (!wanted) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      micros[name] = run.GetAdjustedRealTime();  // every benchmark here reports microseconds
      if (const auto it = run.counters.find("repaint_us"); it != run.counters.end()) repaint[name] = it->second;
    }
  }

  // Runs the benchmarks the arguments select, reporting here; false on an argument
  // the library does not know or a benchmark that failed.
  bool RunAll(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(this);
    benchmark::Shutdown();
    return !failed;
  }

  // The slowest of the benchmarks named `prefix` + a step, and its step; step 0 if none ran.
  std::pair<int, double> Slowest(const std::string& prefix) const {
    std::pair<int, double> slowest{0, 0};
    for (const auto& [name, us] : micros)
      if (name.rfind(prefix, 0) == 0 && (slowest.first == 0 || us > slowest.second))
        slowest = {std::stoi(name.substr(prefix.size())), us};
    return slowest;
  }

  std::map<std::string, double> micros;
  std::map<std::string, double> repaint;
  bool failed = false;
};
