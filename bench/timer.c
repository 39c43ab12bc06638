/* Runs a few commands in turn, round after round, each with its standard input read from one
 * file and its standard output sent to another, and prints one line per run:
 *
 *   round <TAB> command index <TAB> wall ns <TAB> user ns <TAB> system ns <TAB> max rss KiB
 *   <TAB> minor page faults
 *
 * Usage: bench_timer ROUNDS WARMUP INPUT OUTPUT -- CMD [ARG...] [-- CMD [ARG...]]...
 *
 * The commands of one round run one after the other, starting with a different one in every
 * round, so that a slow spell of the machine falls on all of them alike; a ratio taken within a
 * round compares runs made seconds apart. WARMUP rounds run first and are not printed. The wall
 * time spans the spawn and the wait; the user and system CPU times, the peak resident size and
 * the page faults are the child's own, from wait4. Any run that does not exit with 0 stops the
 * whole measurement with exit code 1. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

enum { kMaxCommands = 16 };

struct Run {
  long long wall_ns;
  long long user_ns;
  long long system_ns;
  long max_rss_kib;
  long minor_faults;
};

static long long NowNs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static long long TimevalNs(struct timeval t) {
  return (long long)t.tv_sec * 1000000000LL + (long long)t.tv_usec * 1000LL;
}

static int RunOnce(char** argv, const char* input, const char* output, struct Run* run) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  const long long start = NowNs();
  const int spawned = posix_spawnp(&pid, argv[0], &actions, NULL, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    fprintf(stderr, "bench_timer: cannot start %s: %s\n", argv[0], strerror(spawned));
    return -1;
  }
  int status = 0;
  struct rusage usage;
  pid_t waited;
  do {
    waited = wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  const long long end = NowNs();
  if (waited < 0) {
    perror("bench_timer: wait4");
    return -1;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "bench_timer: %s did not exit with 0 (status 0x%x)\n", argv[0],
            (unsigned)status);
    return -1;
  }
  run->wall_ns = end - start;
  run->user_ns = TimevalNs(usage.ru_utime);
  run->system_ns = TimevalNs(usage.ru_stime);
  run->max_rss_kib = usage.ru_maxrss;
  run->minor_faults = usage.ru_minflt;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 7 || strcmp(argv[5], "--") != 0) {
    fprintf(stderr, "usage: bench_timer ROUNDS WARMUP INPUT OUTPUT -- CMD [ARG...] [-- CMD...]\n");
    return 2;
  }
  const int rounds = atoi(argv[1]);
  const int warmup = atoi(argv[2]);
  const char* input = argv[3];
  const char* output = argv[4];

  /* Split the rest at each "--" into the commands' argument vectors, in place. */
  char** commands[kMaxCommands];
  int count = 0;
  for (int i = 5; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      argv[i] = NULL;
      if (i + 1 < argc && count < kMaxCommands) commands[count++] = &argv[i + 1];
    }
  }
  for (int c = 0; c < count; ++c) {
    if (commands[c][0] == NULL) {
      fprintf(stderr, "bench_timer: empty command\n");
      return 2;
    }
  }
  if (count == 0 || rounds < 1 || warmup < 0) return 2;

  for (int round = -warmup; round < rounds; ++round) {
    const int first = (round + warmup) % count;
    for (int k = 0; k < count; ++k) {
      const int c = (first + k) % count;
      struct Run run;
      if (RunOnce(commands[c], input, output, &run) != 0) return 1;
      if (round >= 0) {
        printf("%d\t%d\t%lld\t%lld\t%lld\t%ld\t%ld\n", round, c, run.wall_ns, run.user_ns,
               run.system_ns, run.max_rss_kib, run.minor_faults);
      }
    }
  }
  return fflush(stdout) == 0 ? 0 : 1;
}
