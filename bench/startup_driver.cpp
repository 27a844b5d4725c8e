// Starts the real program's harness and the same window in stock widgets in turn,
// many times, and measures each process: wall time from spawn to the end of its
// first frame (the harness prints the shared monotonic clock then), its resident
// set at that frame and its peak. Then a few longer runs that stay IDLE_MS after
// the frame: the CPU spent there, and the peak over that whole life. Kept free of
// Qt so that its own memory stays out of the children's. Prints its figures for
// tools/bench.sh as "FIG <kind> <figure> <program's value> <floor's value>".
//
//   bench_startup RUNS IDLE_RUNS IDLE_MS FLOOR PROGRAM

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
#include <map>
#include <string>
#include <vector>

#include "stats.h"

// Passed to posix_spawn, so that each child inherits the QT_QPA_PLATFORM main sets before the
// first run.
extern char** environ;

namespace {

// The figures of one process. RunOnce fills it; idle_cpu_ms stays 0 for a run with no idle window,
// and a failed run may leave it half filled.
struct Sample {
  double frame_ms = 0;
  double frame_rss_mib = 0;
  double peak_rss_mib = 0;
  double idle_cpu_ms = 0;
};

// One program under measurement. samples holds the runs with an idle_ms of 0, idle_samples the
// longer ones. Only the bare window and the real program get idle runs, so idle medians may be
// taken of those two alone.
struct Subject {
  const char* name;
  std::string path;
  std::vector<Sample> samples;
  std::vector<Sample> idle_samples;
};

// Must read the clock the children report from, since RunOnce subtracts this value from a child's
// frame_ns.
double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Reads pairs of a key and a number split by white space, up to the first that does not parse. A
// file that cannot be opened gives an empty map, which RunOnce takes as an incomplete report.
std::map<std::string, double> ReadReport(const std::string& path) {
  std::map<std::string, double> out;
  std::ifstream in(path);
  std::string key;
  double value = 0;
  while (in >> key >> value) out[key] = value;
  return out;
}

// One whole run; its output goes to `report`, its errors to `log`.
bool RunOnce(const Subject& subject, int idle_ms, const std::string& report, const std::string& log, Sample& sample) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string arg0 = subject.path;
  std::string arg1 = std::to_string(idle_ms);
  char* argv[] = {arg0.data(), arg1.data(), nullptr};

  const double start = NowMs();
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
  sample.peak_rss_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux

  const auto values = ReadReport(report);
  const bool complete =
      values.count("frame_ns") && values.count("frame_rss_kib") && (idle_ms == 0 || values.count("idle_cpu_us"));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !complete) {
    std::cerr << subject.name << " failed (status " << status << "); its errors:\n";
    std::ifstream in(log);
    std::cerr << std::string(std::istreambuf_iterator<char>(in), {}) << "\n";
    return false;
  }
  sample.frame_ms = values.at("frame_ns") / 1e6 - start;
  sample.frame_rss_mib = values.at("frame_rss_kib") / 1024.0;
  if (idle_ms > 0) sample.idle_cpu_ms = values.at("idle_cpu_us") / 1e3;
  return true;
}

std::vector<double> Field(const std::vector<Sample>& samples, double Sample::*field) {
  std::vector<double> out;
  for (const auto& s : samples) out.push_back(s.*field);
  return out;
}

double MedianOf(const std::vector<Sample>& samples, double Sample::*field) { return Median(Field(samples, field)); }

// The samples must not be empty, as min_element would then return the end iterator; main makes
// sure of at least one run of each kind.
std::string Spread(const std::vector<Sample>& samples, double Sample::*field, const char* unit) {
  const auto v = Field(samples, field);
  return "median " + Fixed(Median(v), 2) + unit + " (min " + Fixed(*std::min_element(v.begin(), v.end()), 2) +
         ", max " + Fixed(*std::max_element(v.begin(), v.end()), 2) + ")";
}

void Figure(const char* kind, const std::string& figure, double program, double floor) {
  std::cout << "FIG\t" << kind << "\t" << figure << "\t" << Fixed(program, 2) << "\t" << Fixed(floor, 2) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: bench_startup RUNS IDLE_RUNS IDLE_MS FLOOR PROGRAM\n";
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int idle_runs = std::atoi(argv[2]);
  const int idle_ms = std::atoi(argv[3]);
  if (runs < 1 || idle_runs < 1 || idle_ms < 1) return 2;
  // Offscreen unless BENCH_PLATFORM names another (xcb, for a real X server).
  const char* platform = std::getenv("BENCH_PLATFORM");
  setenv("QT_QPA_PLATFORM", platform && *platform ? platform : "offscreen", 1);
  char dir_template[] = "/tmp/bench_startup.XXXXXX";
  if (!mkdtemp(dir_template)) return 2;
  const std::string dir = dir_template;
  const std::string log = dir + "/log";
  const std::string report = dir + "/report";

  Subject floor{"the same window in stock widgets", argv[4], {}, {}};
  Subject program{"Велирон", argv[5], {}, {}};
  Subject* subjects[] = {&floor, &program};
  constexpr int kSubjects = static_cast<int>(std::size(subjects));
  bool ok = true;
  // Warm the page cache and the font cache for all before measuring.
  for (int i = 0; i < 3 && ok; ++i)
    for (Subject* s : subjects) {
      Sample discard;
      ok = ok && RunOnce(*s, 0, report, log, discard);
    }
  // Alternate, and rotate which goes first each round, so that drift hits all.
  for (int i = 0; i < runs && ok; ++i)
    for (int k = 0; k < kSubjects && ok; ++k) {
      Subject* s = subjects[(i + k) % kSubjects];
      Sample sample;
      ok = RunOnce(*s, 0, report, log, sample);
      s->samples.push_back(sample);
    }
  for (int i = 0; i < idle_runs && ok; ++i)
    for (Subject* s : (i % 2 ? std::vector<Subject*>{&program, &floor} : std::vector<Subject*>{&floor, &program})) {
      Sample sample;
      ok = ok && RunOnce(*s, idle_ms, report, log, sample);
      s->idle_samples.push_back(sample);
    }
  unlink(log.c_str());
  unlink(report.c_str());
  rmdir(dir.c_str());
  if (!ok) return 1;

  for (const Subject* s : subjects)
    std::cout << "startup " << s->name << ": " << runs << " runs, to the first frame "
              << Spread(s->samples, &Sample::frame_ms, " ms") << ", resident at the frame "
              << Spread(s->samples, &Sample::frame_rss_mib, " MiB") << ", peak "
              << Spread(s->samples, &Sample::peak_rss_mib, " MiB") << "\n";
  for (const Subject* s : subjects)
    std::cout << "after the frame " << s->name << ": " << idle_runs << " runs of " << idle_ms << " ms, CPU "
              << Spread(s->idle_samples, &Sample::idle_cpu_ms, " ms") << ", peak over the run "
              << Spread(s->idle_samples, &Sample::peak_rss_mib, " MiB") << "\n";

  Figure("startup", "start-up to the first frame, ms, median of " + std::to_string(runs),
         MedianOf(program.samples, &Sample::frame_ms), MedianOf(floor.samples, &Sample::frame_ms));
  Figure("memory", "peak memory to the first frame, MiB", MedianOf(program.samples, &Sample::peak_rss_mib),
         MedianOf(floor.samples, &Sample::peak_rss_mib));
  // Over the process's life, with the work both leave for after the frame.
  Figure("lifetime",
         "peak memory up to " + std::to_string(idle_ms) + " ms after it, MiB, median of " + std::to_string(idle_runs),
         MedianOf(program.idle_samples, &Sample::peak_rss_mib), MedianOf(floor.idle_samples, &Sample::peak_rss_mib));
  return 0;
}
