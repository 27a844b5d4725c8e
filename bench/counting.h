#pragma once
// Callgrind's client requests where valgrind's header is installed, for the
// harnesses that count only a part of their run (callgrind --collect-atstart=no);
// nothing elsewhere.

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VELIRON_COUNT_ON CALLGRIND_TOGGLE_COLLECT
#define VELIRON_COUNT_DUMP(what) CALLGRIND_DUMP_STATS_AT(what)
#define VELIRON_COUNT_OFF CALLGRIND_TOGGLE_COLLECT
#else
#define VELIRON_COUNT_ON
#define VELIRON_COUNT_DUMP(what)
#define VELIRON_COUNT_OFF
#endif
