#pragma once
// The press benchmarks' reporter: prints as usual and keeps each benchmark's
// median (or its one run) for tools/bench.sh.

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <unistd.h>

#include "stats.h"

// What the press at a step (Button1's tag before it) does.
inline const char* PressStep(int step) {
  return step <= 5 ? "a toss" : step == 6 ? "the reading" : step == 7 ? "the instructions" : "a new divination";
}

// Whether a run failed: Google Benchmark 1.8 put `skipped` in place of `error_occurred`.
template <typename Run>
bool Failed(const Run& run) {
  if constexpr (requires { run.error_occurred; }) return run.error_occurred;
  else return run.skipped == std::remove_cvref_t<decltype(run.skipped)>::SkippedWithError;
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
      if (const auto it = run.counters.find("press_us"); it != run.counters.end()) press[name] = it->second;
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

  // One line per step of the benchmarks named `prefix` + a step, for tools/bench.sh:
  // "STEP <tag> <step> <press to the end of its repaint, us> <the handler alone, us>".
  void PrintSteps(const std::string& prefix, const char* tag) const {
    for (const auto& [name, us] : micros)
      if (name.rfind(prefix, 0) == 0)
        std::cout << "STEP\t" << tag << "\t" << name.substr(prefix.size()) << "\t" << Fixed(us, 2) << "\t"
                  << Fixed(press.count(name) ? press.at(name) : 0, 2) << "\n";
  }

  std::map<std::string, double> micros;
  std::map<std::string, double> press;  // the handler alone, where a benchmark counts it
  bool failed = false;
};
