// Starts the real program's harness and the bare baseline in turn, many times,
// and measures each whole process: wall time from spawn to exit, and peak
// resident memory. Kept free of Qt so that its own memory stays out of the
// children's peak.
//
//   bench_startup RUNS BASELINE PROGRAM

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "stats.h"

extern char** environ;

namespace {

struct Sample {
  double ms = 0;
  double rss_mib = 0;
};

struct Subject {
  const char* name;
  std::string path;
  std::vector<Sample> samples;
};

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// One whole run; its error output goes to `log` so that a failure can be shown.
bool RunOnce(const Subject& subject, const std::string& log, Sample& sample) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string arg0 = subject.path;
  char* argv[] = {arg0.data(), nullptr};

  const double start = Now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, subject.path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::cerr << "cannot start " << subject.path << "\n";
    return false;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  sample.ms = Now() - start;
  sample.rss_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux

  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << subject.name << " failed (status " << status << "); its errors:\n";
    std::ifstream in(log);
    std::cerr << std::string(std::istreambuf_iterator<char>(in), {}) << "\n";
    return false;
  }
  return true;
}

std::vector<double> Field(const std::vector<Sample>& samples, double Sample::*field) {
  std::vector<double> out;
  for (const auto& s : samples) out.push_back(s.*field);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: bench_startup RUNS BASELINE PROGRAM\n";
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  if (runs < 1) return 2;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char log_template[] = "/tmp/bench_startup.XXXXXX";
  const int log_fd = mkstemp(log_template);
  if (log_fd < 0) return 2;
  close(log_fd);
  const std::string log = log_template;

  Subject baseline{"bare window", argv[2], {}};
  Subject program{"Велирон", argv[3], {}};
  bool ok = true;
  // Warm the page cache and the font cache for both before measuring.
  for (int i = 0; i < 3 && ok; ++i) {
    Sample discard;
    ok = RunOnce(baseline, log, discard) && RunOnce(program, log, discard);
  }
  // Alternate, and swap which goes first each round, so that drift hits both.
  for (int i = 0; i < runs && ok; ++i) {
    Subject* order[2] = {&baseline, &program};
    if (i % 2) std::swap(order[0], order[1]);
    for (Subject* s : order) {
      Sample sample;
      ok = ok && RunOnce(*s, log, sample);
      s->samples.push_back(sample);
    }
  }
  unlink(log.c_str());
  if (!ok) return 1;

  const double base_ms = Median(Field(baseline.samples, &Sample::ms));
  const double prog_ms = Median(Field(program.samples, &Sample::ms));
  const double base_rss = Median(Field(baseline.samples, &Sample::rss_mib));
  const double prog_rss = Median(Field(program.samples, &Sample::rss_mib));
  for (const Subject* s : {&baseline, &program}) {
    const auto ms = Field(s->samples, &Sample::ms);
    const auto rss = Field(s->samples, &Sample::rss_mib);
    std::cout << "startup " << s->name << ": " << runs << " runs, median " << Fixed(Median(ms), 2) << " ms (min "
              << Fixed(*std::min_element(ms.begin(), ms.end()), 2) << ", max "
              << Fixed(*std::max_element(ms.begin(), ms.end()), 2) << "), peak RSS median " << Fixed(Median(rss), 2)
              << " MiB (max " << Fixed(*std::max_element(rss.begin(), rss.end()), 2) << ")\n";
  }
  const double ratio = prog_ms / base_ms;
  const double extra = prog_rss - base_rss;
  std::cout << "ROW\tStart-up to first frame, median of " << runs << "\t" << Fixed(base_ms, 2) << " ms\t"
            << Fixed(prog_ms, 2) << " ms = x" << Fixed(ratio, 3) << "\t<= x1.15\t"
            << (ratio <= 1.15 ? "met" : "NOT met") << "\n";
  std::cout << "ROW\tPeak resident memory, median\t" << Fixed(base_rss, 2) << " MiB\t" << Fixed(prog_rss, 2)
            << " MiB = " << (extra >= 0 ? "+" : "") << Fixed(extra, 2) << " MiB\t<= +4 MiB\t" << (extra <= 4.0 ? "met" : "NOT met") << "\n";
  return 0;
}
